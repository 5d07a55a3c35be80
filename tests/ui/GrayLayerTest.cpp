/*
 * Checks the grey layer behind popups through three values read from BackgroundHelper: the alpha
 * of its background, whether its canvas takes raycasts, and its canvas order. The tests put
 * screens on the default or front MySceneManager stack, let simulated time run and read those
 * values back. The parameterised cases cover stack shapes, a closing popup and a paused world,
 * while the last test sends taps through the layers and counts which button receives them.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "framework/SceneEffects.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/BackgroundHelper.h"
#include "ui/UIEffectHelper.h"
#include "ui/UiCamera.h"

namespace kestova {
namespace {

class GrayLayerTest : public testing::ToolkitFixture {
protected:
    BackgroundHelper& gray() { return BackgroundHelper::Get(); }
    float alpha() { return gray().Background->color().a; }
    bool blocks() { return gray().UICanvas->GetGraphicRaycaster(); }
    int order() { return gray().UICanvas->GetLayer(); }

    // A screen whose root holds a full-screen button counting its clicks.
    engine::GameObject& ScreenWithButton(const std::string& name, int& clicks) {
        engine::GameObject& go = MakeScreen(name);
        auto& b = AddButton(go.transform().Find("Root")->gameObject(), "Hit", {0, 0}, {1080, 1920});
        // The listener holds a reference to the caller's counter, so that counter must outlive the
        // last tap on the screen.
        b.onClick().AddListener([&clicks] { ++clicks; });
        return go;
    }
};

TEST_F(GrayLayerTest, TheToolkitMakesTheUiCameraAndScreensLieInIt) {
    ASSERT_TRUE(contentLoaded);
    engine::Camera* camera = UiCamera::Find(world());
    ASSERT_NE(camera, nullptr);
    engine::GameObject& screen = MakeScreen("Screen");
    EXPECT_EQ(screen.GetComponent<engine::ui::Canvas>()->drawingCamera(), camera);
    EXPECT_EQ(gray().UICanvas->canvas().drawingCamera(), camera);
    EXPECT_EQ(UIEffectHelper::Get(32767).UICanvas->GetLayer(), 32767);
}

struct GrayCase {
    const char* name;
    int screens;        // on the default stack: a full screen, then popups
    bool frontScreen;   // one more on the front stack
    bool closeTop;      // the top popup starts closing (checked while it still closes)
    float timeScale;
    // For a closing popup the value is read later, after 0.2 + 1.5 = 1.7 s.
    float alpha;        // after 1 s
    // Not compared in the closing case, which checks blocking itself before and after the close
    // has ended.
    bool blocks;
    bool orderBelowTop;
};

class GrayLayerCases : public GrayLayerTest, public ::testing::WithParamInterface<GrayCase> {};

TEST_P(GrayLayerCases, FadesBlocksAndOrdersFromTheStacks) {
    const GrayCase& c = GetParam();
    // With a time scale of 0 the Paused case still expects the full 0.78 alpha, so the fade must
    // not depend on scaled time.
    world().SetTimeScale(c.timeScale);
    int below = 0, top = 0;
    auto& stack = MySceneManager::GetDefault();
    stack.Navigation<BaseScene>(ScreenWithButton("Screen", below));
    const int startOrder = order();
    // Starts at 1 because the full screen is already on the stack: screens = 2 adds one popup.
    for (int i = 1; i < c.screens; ++i) {
        stack.Popup<BaseScene>(ScreenWithButton("Popup" + std::to_string(i), top));
    }
    if (c.frontScreen) MySceneManager::GetFront().Navigation<BaseScene>(ScreenWithButton("Front", top));
    const int opened = order();
    if (c.closeTop) stack.Close(&SceneEffects::ScaleFadeOutEffect);
    // 0.2 s stops in the middle of the closing effect, while the popup is still in the hierarchy;
    // the open cases get a full second for the fade to finish.
    RunSeconds(c.closeTop ? 0.2 : 1.0);
    if (c.closeTop) {
        ASSERT_EQ(stack.GetScenesInHierarchy().size(), 2u) << "the popup is still closing";
        EXPECT_TRUE(blocks()) << "a closing popup still counts for the taps";
        // Every fade started so far has ended 1 s after it began.
        RunSeconds(1.5);
        EXPECT_FALSE(blocks());
    }
    EXPECT_NEAR(alpha(), c.alpha, 1e-3f);
    if (!c.closeTop) {
        EXPECT_EQ(blocks(), c.blocks);
    }
    // The order follows the topmost scene across the managers, so the front stack has to be
    // searched as well as the default one.
    int highest = 0;
    for (MySceneManager* m : MySceneManager::All())
        for (BaseScene* s : m->GetScenes()) highest = std::max(highest, s->GetLayer());
    if (c.orderBelowTop) {
        // The layer sits 40 below the topmost scene: with that scene at 100 it would be at 60,
        // under it but over the screens further down.
        EXPECT_EQ(order(), highest - 40);
    } else {
        // Closing back to one screen leaves the order where the popup had put it; a lone screen
        // never moves it from its starting value.
        EXPECT_EQ(order(), c.closeTop ? opened : startOrder) << "one screen leaves the order alone";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, GrayLayerCases,
    ::testing::Values(GrayCase{"OneScreen", 1, false, false, 1, 0, false, false},
                      GrayCase{"ScreenAndPopup", 2, false, false, 1, 0.78f, true, true},
                      GrayCase{"PopupClosing", 2, false, true, 1, 0, true, false},
                      GrayCase{"TwoStacks", 1, true, false, 1, 0.78f, true, true},
                      GrayCase{"Paused", 2, false, false, 0, 0.78f, true, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GrayLayerTest, TapsBelowThePopupAreSwallowedAndThePopupStillTakesThem) {
    int below = 0, top = 0;
    auto& stack = MySceneManager::GetDefault();
    stack.Navigation<BaseScene>(ScreenWithButton("Screen", below));
    RunSeconds(1);
    Tap({270, 100});
    EXPECT_EQ(below, 1) << "one screen: taps go through";

    engine::GameObject& popup = MakeScreen("Popup");
    // Smaller than the screen on purpose: the tap at (270, 100) falls outside this button and the
    // one at (270, 480) hits it.
    auto& ok = AddButton(popup.transform().Find("Root")->gameObject(), "Ok", {0, 0}, {400, 200});
    ok.onClick().AddListener([&top] { ++top; });
    stack.Popup<BaseScene>(popup);
    RunSeconds(1);
    EXPECT_GT(stack.GetTopScene()->GetLayer(), order());
    EXPECT_GT(order(), stack.GetDownScene()->GetLayer());
    Tap({270, 100});
    EXPECT_EQ(below, 1) << "the grey layer swallows the tap outside the popup";
    Tap({270, 480});
    EXPECT_EQ(top, 1);

    // A new fade starts from the alpha reached so far.
    stack.Close();
    // Long enough for the fade out to end, after which taps reach the lower screen again.
    RunSeconds(1.1);
    EXPECT_NEAR(alpha(), 0, 1e-3f);
    Tap({270, 100});
    EXPECT_EQ(below, 2);
}

}  // namespace
}  // namespace kestova
