#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "engine/core/Log.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/economy/TemplateParts.h"
#include "ui/BoosterNumberUI.h"

namespace kestova {
namespace {

using testing::EconomyScreensTest;

class EconomyTemplatesTest : public EconomyScreensTest {};

// The shipped popups and item views parse and carry every part their screens look up.
TEST_F(EconomyTemplatesTest, ShippedTemplatesHoldThePartsTheirScreensUse) {
    ContentAssets assets(ContentAssets::DefaultContentDir());
    ContentTemplates templates(assets);
    engine::ScopedLogCapture logs;
    const std::vector<std::pair<std::string, std::vector<std::string>>> expected = {
        {"Scenes/ExchangeBoosterScene.prefab",
         {"Canvas/CommonPopup/bg/icon", "Canvas/CommonPopup/bg/number", "Canvas/CommonPopup/bg/exchange_btn",
          "Canvas/CommonPopup/bg/exchange_btn/number", "Canvas/CommonPopup/bg/message",
          "Canvas/CommonPopup/bg/title_bg/title"}},
        {"Scenes/CoinsTipScene.prefab", {"Canvas/background"}},
        {"Scenes/RewardScene.prefab",
         {"Canvas/background/title_label", "Canvas/background/content", "Canvas/background/reward_button",
          "Canvas/background/reward_button/label"}},
        {"receive_booster_ui.prefab", {"icon", "number", "title"}},
        {"booster_fly_ui.prefab", {"icon", "number", "title"}},
        {"booster_fly_mini_ui.prefab", {}},
        {"booster_lock_ui.prefab", {"label"}},
    };
    testing::ExpectTemplateParts(templates, expected);
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0);
    EXPECT_NE(templates.Instantiate("booster_fly_ui.prefab", nullptr)->GetComponent<BoosterNumberUI>(), nullptr);
}

}  // namespace
}  // namespace kestova
