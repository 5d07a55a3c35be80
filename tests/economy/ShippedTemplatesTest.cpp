/*
 * Checks the shipped booster popups, icons and sounds against what the economy code asks for by
 * name. The template test builds each view and looks up its parts, while the other two read
 * booster names from the shipped configs and derive a sprite or sound name from each. A booster
 * added to those configs is therefore checked without editing the loops, though the fixed count of
 * configured boosters must be updated.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/model/ContentAssets.h"
#include "board/model/ContentTemplates.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/Log.h"
#include "tests/economy/EconomyFixture.h"
#include "tests/economy/TemplateParts.h"
#include "tests/support/JsonText.h"
#include "ui/BoosterNumberUI.h"
#include "ui/CommonAssets.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

using testing::EconomyScreensTest;

class EconomyTemplatesTest : public EconomyScreensTest {};

// The shipped popups and item views parse and carry every part their screens look up.
TEST_F(EconomyTemplatesTest, ShippedTemplatesHoldThePartsTheirScreensUse) {
    ContentAssets assets(ContentAssets::DefaultContentDir());
    ContentTemplates templates(assets);
    // Starts before any template is built, so that errors logged during instantiation are counted.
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

// Every booster the shipped inventory configures, and every one the exchange sells, has its icon in the
// shipped interface art under the name the screens ask for.
TEST_F(EconomyTemplatesTest, EveryConfiguredBoosterHasAnIconSprite) {
    const auto content = ContentAssets::DefaultContentDir();
    // The sprite lookups at the end depend on this load, so a failure stops the test here.
    ASSERT_TRUE(CommonAssets::Load(content));
    // The asset resolver and the bundles are shared beyond this test. A destructor puts them back
    // even when a later ASSERT returns early, so the tests that follow do not see the shipped art.
    struct Reset {
        ~Reset() {
            engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
            engine::AssetBundles::ResetForTests();
        }
    } reset;
    // Collects the booster names from one list of a config. A file that does not parse to an
    // object, or that lacks the list, gives an empty vector, which the size checks after each call
    // turn into a failure.
    const auto read = [&](const char* name, const char* list) {
        std::ifstream in(content / "bundles" / "config.assetbundle" / name);
        const auto json = testing::ParseJsonOrDiscarded(in);
        std::vector<std::string> boosters;
        if (json.is_object() && json.contains(list))
            for (const auto& entry : json[list]) boosters.push_back(entry.value("booster", ""));
        return boosters;
    };
    const auto configured = read("BoosterHelper.asset", "Configs");
    // The exact count also guards against a truncated config. Adding or removing a configured
    // booster means changing this number.
    ASSERT_EQ(configured.size(), 10u);
    const auto sold = read("ExchangeBoosterConfig.asset", "Exchanges");
    ASSERT_FALSE(sold.empty());
    // Looping over pointers avoids copying the two vectors. A booster named booster_gloves is
    // looked up as icon_booster_gloves.png.
    for (const auto* list : {&configured, &sold})
        for (const auto& booster : *list) EXPECT_NE(FindUiSprite("icon_" + booster + ".png"), nullptr) << booster;
}

// The sounds the grants, spends, popups and counters play are shipped, each a readable wave file whatever
// its name's ending, and every configured booster has its spend sound.
TEST_F(EconomyTemplatesTest, EverySoundTheEconomyPlaysIsShipped) {
    const auto content = ContentAssets::DefaultContentDir();
    std::ifstream config(content / "bundles" / "config.assetbundle" / "BoosterHelper.asset");
    const auto json = testing::ParseJsonOrDiscarded(config);
    // The json value is const, and indexing it by key below needs an object, so a failed parse
    // must stop the test.
    ASSERT_TRUE(json.is_object());
    std::vector<std::string> names = {"purchasing_completed.wav", "get_booster.wav",       "get_booster_coins.wav",
                                      "get_booster_life.wav",     "get_booster_money.mp3", "build_room_completed.mp3",
                                      "buy_steps.wav",            "out_booster_select.wav", "popscene_open.wav",
                                      "popscene_close.wav"};
    // The name is built from the booster, so booster_shovel needs use_booster_shovel.wav.
    for (const auto& entry : json["Configs"]) names.push_back("use_" + entry.value("booster", "") + ".wav");
    for (const auto& name : names) {
        std::ifstream in(content / name, std::ios::binary);
        // Twelve bytes cover the start of a wave file: RIFF in bytes 0 to 3, a size in 4 to 7 that
        // is not checked, and WAVE in 8 to 11. A missing file or one shorter than twelve bytes
        // leaves the stream failed, so the check below reports it by name.
        char header[12] = {};
        in.read(header, sizeof header);
        EXPECT_TRUE(in && std::string(header, 4) == "RIFF" && std::string(header + 8, 4) == "WAVE") << name;
    }
}

}  // namespace
}  // namespace kestova
