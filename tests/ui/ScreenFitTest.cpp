/*
 * Checks how interface components react to the screen around them. The layout tests set a made-up
 * device or window size, build a small headless world, let the components act and read back
 * scales, positions and anchors. The wheel test sends queued pointer input through the input
 * system, and the last two drive a screen's state and the screen stack. Device settings, the
 * window size source and the singletons outlive a single world, so the tests that change them also
 * put them back.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/input/InputSystem.h"
#include "engine/platform/Device.h"
#include "engine/render/Camera.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/BaseScene.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonRegistry.h"
#include "framework/WindowSizeHelper.h"
#include "tests/support/HeadlessWorld.h"
#include "ui/ScreenFit.h"
#include "ui/SceneBoundUI.h"

namespace kestova {
namespace {

using engine::Vec2;
using engine::Vec3;
using kestova::testing::HeadlessWorld;

class ScreenFitTest : public ::testing::Test {
protected:
    // The device settings are shared by the whole process, so a screen size set in one test would
    // otherwise reach the next.
    void TearDown() override { engine::Device::ResetForTests(); }

    // Replaces all device settings, not just the size. Call it before building the world. Without
    // a safe area the whole window counts as safe.
    static void Screen(int w, int h, std::optional<engine::Rect> safe = std::nullopt) {
        engine::DeviceSettings s;
        s.screenWidth = w;
        s.screenHeight = h;
        s.safeArea = safe;
        engine::Device::ResetForTests(s);
    }
};

TEST_F(ScreenFitTest, AspectFitsDependOnTheMatchAndTheRatio) {
    struct Row {
        const char* name;
        int w, h;
        float match;
        bool autoFits, topFits;
    };
    // Matched by height, a 4:3 screen (1.33) gets both fits and 16:9 (1.78) gets neither. Matched
    // by width, height over width decides: 0.5625 is too tall for both, 0.46 suits both, and 0.56
    // lies between the two limits, so TopFit moves its rect and AutoFit leaves the scale alone.
    const Row rows[] = {
        {"height-matched 4:3", 1024, 768, 1, true, true},
        {"height-matched 16:9", 1920, 1080, 1, false, false},
        {"width-matched 16:9 landscape", 1920, 1080, 0, false, false},
        {"width-matched 19.5:9 landscape", 2340, 1080, 0, true, true},
        {"width-matched H/W 0.56", 2000, 1120, 0, false, true},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Screen(r.w, r.h);
        HeadlessWorld w;
        engine::GameObject& canvas = w.Create("canvas");
        canvas.AddComponent<engine::ui::RectTransform>();
        canvas.AddComponent<engine::ui::CanvasScaler>().settings.matchWidthOrHeight = r.match;
        engine::GameObject& a = w.Create("auto", canvas);
        a.AddComponent<engine::ui::RectTransform>();
        a.transform().SetLocalScale({2, 2, 2});
        a.AddComponent<AutoFit>();
        engine::GameObject& t = w.Create("top", canvas);
        auto& rect = t.AddComponent<engine::ui::RectTransform>();
        rect.SetAnchoredPosition({5, 100});
        t.AddComponent<TopFit>();
        w.Step();
        EXPECT_FLOAT_EQ(a.transform().localScale().x, r.autoFits ? 1.7f : 2.f);
        EXPECT_FLOAT_EQ(rect.anchoredPosition().y, r.topFits ? 80.f : 100.f);
        EXPECT_FLOAT_EQ(rect.anchoredPosition().x, 5);
    }
}

TEST_F(ScreenFitTest, TheSafeAreaIsMadeSymmetricCutToTheScreenAndIgnoredOnAZeroScreen) {
    struct Row {
        const char* name;
        int w, h;
        std::optional<engine::Rect> safe;
        Vec2 min, max;
    };
    // The larger gap of two opposite sides is used on both. With the notch, 2340 - 2250 = 90
    // pixels are lost at the top, so the bottom anchor rises to 90 / 2340 as well. The left
    // cut-out of 100 in 2000 gives 0.05 and 0.95. An area reaching past the screen is cut to 0 and
    // 1, and a zero screen, which would mean dividing by zero, leaves the anchors as they were.
    const Row rows[] = {
        {"notch at the top", 1080, 2340, engine::Rect{0, 0, 1080, 2250}, {0, 90.f / 2340}, {1, 2250.f / 2340}},
        {"whole window", 1280, 720, std::nullopt, {0, 0}, {1, 1}},
        {"left cut-out", 2000, 1000, engine::Rect{100, 0, 1900, 1000}, {0.05f, 0}, {0.95f, 1}},
        {"larger than the screen", 1000, 500, engine::Rect{-50, -50, 1200, 700}, {0, 0}, {1, 1}},
        {"zero screen", 0, 0, engine::Rect{0, 0, 0, 0}, {0.3f, 0.3f}, {0.7f, 0.7f}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Screen(r.w, r.h, r.safe);
        HeadlessWorld w;
        engine::GameObject& go = w.Create("panel");
        auto& rect = go.AddComponent<engine::ui::RectTransform>();
        // Starting anchors that match no computed result, so the zero-screen row can tell
        // untouched from stretched to full size.
        rect.SetAnchorMin({0.3f, 0.3f});
        rect.SetAnchorMax({0.7f, 0.7f});
        go.AddComponent<SafeAreaUI>();
        w.Step();
        EXPECT_NEAR(rect.anchorMin().x, r.min.x, 1e-5);
        EXPECT_NEAR(rect.anchorMin().y, r.min.y, 1e-5);
        EXPECT_NEAR(rect.anchorMax().x, r.max.x, 1e-5);
        EXPECT_NEAR(rect.anchorMax().y, r.max.y, 1e-5);
    }
}

TEST_F(ScreenFitTest, ScreenSizeScaleFollowsTheWindow) {
    HeadlessWorld w;
    Vec2 size{1024, 768};
    // Set before UIScreenSize is added, because the first scale is checked without a step. The
    // lambda refers to the local size, so the source has to be cleared before this test returns.
    WindowSizeHelper::SetScreenSizeSource([&] { return size; });
    engine::GameObject& go = w.Create("screen");
    go.AddComponent<UIScreenSize>();
    // The 4:3 window divided by 16:9 is 1.333 / 1.778 = 0.75. The wider 2340 by 1080 window below
    // stays at 1 and does not grow.
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 0.75f);
    size = {1920, 1080};
    w.Step();
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.f);
    size = {2340, 1080};
    w.Step();
    EXPECT_FLOAT_EQ(go.transform().localScale().x, 1.f);
    WindowSizeHelper::SetScreenSizeSource({});
    WindowSizeHelper::Dispose();
}

TEST_F(ScreenFitTest, WheelZoomKeepsThePointUnderThePointerAndStaysInItsRange) {
    HeadlessWorld w;
    engine::InputSystem input(w.world());
    engine::GameObject& cam = w.Create("camera");
    cam.SetTag("MainCamera");
    auto& camera = cam.AddComponent<engine::Camera>();
    engine::GameObject& map = w.Create("map");
    // Off the origin and away from the pointer, so scaling alone would shift the point under the
    // pointer and the position has to make up for it.
    map.transform().SetLocalPosition({1, -2, 0});
    auto& zoom = map.AddComponent<ResizeOnMouseWheel>();

    const Vec2 pointer{600, 200};
    input.Enqueue({engine::RawInput::Kind::PointerMove, 0, pointer});
    w.Step();
    const Vec3 world = camera.ScreenToWorldPoint({pointer.x, pointer.y, 0});
    // The map's own coordinates of the point under the pointer. After each notch they must still
    // lead back to the same world point.
    const Vec3 inMap = map.transform().InverseTransformPoint(world);
    float last = map.transform().localScale().x;
    // Forward notches zoom out, never below the minimum; back notches zoom in up to the maximum.
    for (float notches : {1.f, 1.f, 1.f, 1.f, 1.f, 1.f, 1.f, -1.f, -1.f, -3.f, -3.f, -3.f}) {
        input.Enqueue({engine::RawInput::Kind::Scroll, 0, pointer, notches});
        w.Step();
        const float now = map.transform().localScale().x;
        // Not strict, because the scale stands still once it has reached a limit.
        if (notches > 0) {
            EXPECT_LE(now, last);
        } else {
            EXPECT_GE(now, last);
        }
        EXPECT_GE(now, 0.75f);
        EXPECT_LE(now, 1.f);
        const Vec3 stays = map.transform().TransformPoint(inMap);
        EXPECT_NEAR(stays.x, world.x, 1e-4);
        EXPECT_NEAR(stays.y, world.y, 1e-4);
        last = now;
    }
    EXPECT_FLOAT_EQ(last, 1.f);

    // Without a main camera, or at scale 0, the wheel does nothing.
    map.transform().SetLocalScale({0, 0, 0});
    // A scale of 0 has no inverse to find the pointer's point with; it must stay 0 and not be
    // lifted to the minimum of 0.75.
    zoom.ChangeZoom(1);
    EXPECT_FLOAT_EQ(map.transform().localScale().x, 0);
    // Inside the range, so neither a clamp nor a skipped zoom can be mistaken for the other.
    map.transform().SetLocalScale({0.9f, 0.9f, 0.9f});
    w.world().Destroy(cam);
    w.Step();
    zoom.ChangeZoom(1);
    EXPECT_FLOAT_EQ(map.transform().localScale().x, 0.9f);
}

TEST_F(ScreenFitTest, VisibilityFollowsTheScreenStateWhileTheObjectIsHidden) {
    HeadlessWorld w;
    engine::GameObject& screen = w.Create("screen");
    auto& scene = screen.AddComponent<BaseScene>();
    engine::GameObject& badge = w.Create("badge", screen);
    badge.AddComponent<VisableWithSceneUI>();
    w.Step();
    struct Row {
        const char* state;
        bool shown;
    };
    // State names are compared with their case, so "Opened" shows the badge and "opened" hides it.
    // No step runs between the rows: a hidden badge must come back from the state change itself,
    // not from a per-frame update.
    for (const Row& r : {Row{"Hiding", false}, Row{"Loaded", false}, Row{"Showing", true}, Row{"Hided", false},
                         Row{"Opened", true}, Row{"Closing", false}, Row{"opened", false}, Row{"Showed", true}}) {
        scene.SetSceneState(r.state);
        EXPECT_EQ(badge.activeSelf(), r.shown) << r.state;
    }
}

TEST_F(ScreenFitTest, ACloseButtonClosesTheScreenItIsOnFromItsOwnStack) {
    // GetDefault returns a shared stack, so it is reset before the test and again once the inner
    // block has destroyed the world.
    SingletonRegistry::ResetAll();
    {
        HeadlessWorld w;
        engine::TweenRunner tweens(w.world());
        auto screen = [&](const std::string& name) -> engine::GameObject& {
            engine::GameObject& go = w.Create(name);
            auto& canvas = go.AddComponent<SceneCanvas>();
            w.Create("Root", go);
            go.AddComponent<BaseScene>().UICanvas = engine::Handle<SceneCanvas>(canvas);
            return go;
        };
        MySceneManager& stack = MySceneManager::GetDefault();
        stack.Navigation<BaseScene>(screen("Base"), &SceneEffects::DelayEffect);
        engine::GameObject& popup = screen("Popup");
        engine::GameObject& close = w.Create("close", popup);
        close.AddComponent<engine::ui::RectTransform>();
        close.AddComponent<engine::ui::Image>();
        auto& button = close.AddComponent<engine::ui::Button>();
        close.AddComponent<UICloseScene>();
        stack.Popup<BaseScene>(popup, &SceneEffects::ScaleFadeInEffect, &SceneEffects::ScaleFadeOutEffect,
                               &SceneEffects::DelayEffect);
        // Gives the opening effects time to finish before the popup is closed.
        w.RunSeconds(1);
        ASSERT_EQ(stack.SceneCount(), 2);
        button.Click();
        w.RunSeconds(1);
        EXPECT_EQ(stack.SceneCount(), 1);
        EXPECT_EQ(stack.GetTopScene()->gameObject().name(), "Base");
    }
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova
