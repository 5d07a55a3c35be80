#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/StandInScreens.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/app/OffscreenScreen.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {
namespace {

engine::ui::Button* ButtonNamed(engine::World& world, const std::string& name) {
    for (auto* b : world.FindAll<engine::ui::Button>())
        if (b->gameObject().name() == name) return b;
    return nullptr;
}


// The reward popup from the start screen's bench, with its three items, once its reveal has ended.
TEST(RewardPopupGoldenTest, LooksLikeItsGoldenImageOnceItsSequenceHasEnded) {
    SingletonRegistry::ResetAll();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    auto backend = kestova::testing::OffscreenBackend();
    ASSERT_NE(backend, nullptr);
    {
        kestova::testing::OffscreenScreen screen(std::move(backend));
        auto& hw = screen.hw;
        auto& render = screen.render;

        OpenStandInScreens(hw.world());
        hw.RunSeconds(1);
        ButtonNamed(hw.world(), "Close")->Click();
        hw.RunSeconds(1);
        ButtonNamed(hw.world(), "Reward")->Click();
        hw.RunSeconds(2);
        engine::Image shot = render.ReadScreen();
        ASSERT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/reward_popup.png"));
    }
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova::app
