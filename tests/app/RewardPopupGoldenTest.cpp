#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/StandInScreens.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/ComponentRegistry.h"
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
#include "tests/support/ImageCompare.h"
#include "tests/support/HeadlessWorld.h"
#include "ui/CommonAssets.h"
#include "ui/Toolkit.h"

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
    engine::SdlBackendOptions options;
    options.size = {450, 800};
    options.offscreen = true;
    auto backend = engine::SdlBackend::Create(options);
    ASSERT_NE(backend, nullptr);
    {
        testing::HeadlessWorld hw;
        engine::RenderSystem render(hw.world(), std::move(backend));
        engine::InputSystem input(hw.world());
        engine::TweenRunner tweens(hw.world());
        hw.Create("UiSystem").AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
        hw.Create("EventSystem").AddComponent<engine::ui::EventSystem>();

        // As the window starts: the toolkit's bundle, whose art the item icons use, then the screens.
        ASSERT_TRUE(SetUpToolkit(hw.world(), CommonAssets::DefaultContentDir()));
        OpenStandInScreens(hw.world());
        hw.RunSeconds(1);
        ButtonNamed(hw.world(), "Close")->Click();
        hw.RunSeconds(1);
        ButtonNamed(hw.world(), "Reward")->Click();
        hw.RunSeconds(2);
        engine::Image shot = render.ReadScreen();
        ASSERT_TRUE(kestova::testing::MatchesGolden(shot, "tests/app/golden/reward_popup.png"));
    }
    engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
    SingletonRegistry::ResetAll();
    engine::AssetBundles::ResetForTests();
}

}  // namespace
}  // namespace kestova::app
