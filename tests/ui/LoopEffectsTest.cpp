/*
 * Checks effects that run by themselves or answer to a screen state or a press: breathing,
 * floating, rotating, a marquee, slides, a ripple, a car and a runner. Each test builds a headless
 * world with a TweenRunner, runs exact stretches of simulated time and compares positions, scales
 * or colours with known points of the cycle. The times add up within a test, so an added or
 * removed run shifts the checks after it. The car and runner tests also count live tweens, to show
 * that a restart leaves no second run behind.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiSystem.h"
#include "framework/BaseScene.h"
#include "tests/engine/ui/UiTestScene.h"
#include "ui/AmbientMovers.h"
#include "ui/LoopEffects.h"
#include "ui/MaterialButton.h"
#include "ui/SceneBoundUI.h"

namespace kestova {
namespace {

using engine::Vec2;
using engine::Vec3;
using kestova::testing::HeadlessWorld;
using kestova::testing::UiTestScene;

struct TweenWorld {
    HeadlessWorld scene;
    // Declared after the scene because it is built from the scene's world; it is also destroyed
    // first, while that world still exists.
    engine::TweenRunner tweens{scene.world()};

    // A component whose fields are set before its creation hooks run.
    template <class T, class Setup>
    T& Add(engine::GameObject& go, Setup setup) {
        // While the object is inactive, adding the component does not run its creation hooks. They
        // run on SetActive(true), after setup has written the fields they read.
        go.SetActive(false);
        T& c = go.AddComponent<T>();
        setup(c);
        go.SetActive(true);
        return c;
    }
};

TEST(LoopEffectsTest, BreatheSwingsBetweenSquashAndStretchAndRestsOncePerCycle) {
    TweenWorld w;
    engine::GameObject& go = w.scene.Create("blob");
    w.Add<Breathe>(go, [](Breathe& b) { b.scale = 2; });
    engine::Transform& t = go.transform();
    EXPECT_FLOAT_EQ(t.localScale().x, 2);
    struct Step {
        double seconds;
        float x, y;
    };
    // The runs add up to 0.5, 1, 1.5 and 2 s. The swing is 5% of the scale, 0.1 at scale 2: first
    // low and wide in reverse (1.9 by 2.1), then squashed (2.1 by 1.9), then at rest. The fourth
    // entry repeats the first, since a cycle lasts 1.5 s.
    for (const Step& s : {Step{0.5, 1.9f, 2.1f}, Step{0.5, 2.1f, 1.9f}, Step{0.5, 2.f, 2.f}, Step{0.5, 1.9f, 2.1f}}) {
        w.scene.RunSeconds(s.seconds);
        EXPECT_NEAR(t.localScale().x, s.x, 2e-3) << w.scene.time().time;
        EXPECT_NEAR(t.localScale().y, s.y, 2e-3) << w.scene.time().time;
    }

    engine::GameObject& pulse = w.scene.Create("pulse");
    w.Add<Breathe2>(pulse, [](Breathe2& b) { b.scale = 1; });
    w.scene.RunSeconds(0.5);
    EXPECT_NEAR(pulse.transform().localScale().x, 1.03f, 2e-3);
    w.scene.RunSeconds(0.5);
    EXPECT_NEAR(pulse.transform().localScale().x, 1.f, 2e-3);
}

TEST(LoopEffectsTest, FloatRotateAndDelayedPopIn) {
    TweenWorld w;
    engine::GameObject& floating = w.scene.Create("float");
    // Set before the effect is added, so that the float swings from a base of 100 and not from 0.
    floating.transform().SetLocalPosition({0, 100, 0});
    floating.AddComponent<FloatEffect>();
    engine::GameObject& spinner = w.scene.Create("spin");
    w.Add<Rotate>(spinner, [](Rotate& r) { r.speed = -200; });
    engine::GameObject& pop = w.scene.Create("pop");
    pop.AddComponent<DelayActiveUI>();
    EXPECT_FLOAT_EQ(pop.transform().localScale().x, 0);

    w.scene.RunSeconds(0.5);
    EXPECT_NEAR(floating.transform().localPosition().y, 110, 0.05);
    const float z = spinner.transform().localEulerAngles().z;
    // Brings the angle into 0 to 360 whichever sign it is reported with: -200 degrees a second for
    // 0.5 s is -100, and -100 + 720 leaves 260.
    EXPECT_NEAR(std::fmod(z + 720.f, 360.f), 260, 0.5);  // 100 degrees clockwise
    EXPECT_FLOAT_EQ(pop.transform().localScale().x, 0);
    w.scene.RunSeconds(0.5);
    EXPECT_NEAR(floating.transform().localPosition().y, 100, 0.05);
    // The pop-in is still at scale 0 after 0.5 s and has to be at full size by 1.25 s.
    w.scene.RunSeconds(0.25);
    EXPECT_NEAR(pop.transform().localScale().x, 1, 1e-3);
}

TEST(LoopEffectsTest, LoopMoveSpritesAreHiddenAtTheEndsOfEachCycleAndShownInItsMiddle) {
    TweenWorld w;
    engine::GameObject& go = w.scene.Create("mover");
    auto& sprite = w.scene.Create("sprite", go).AddComponent<engine::SpriteRenderer>();
    w.Add<LoopMoveEffect>(go, [](LoopMoveEffect& e) {
        e.startPosition = {0, 0};
        e.endPosition = {100, 50};
    });
    EXPECT_FLOAT_EQ(sprite.color.a, 0);
    for (int cycle = 0; cycle < 2; ++cycle) {
        w.scene.RunSeconds(0.5);
        EXPECT_NEAR(sprite.color.a, 1, 1e-2) << cycle;
        // Stops 0.05 s before the cycle ends: the mover is almost at x = 100 and its sprite has
        // nearly faded, so the jump back to the start is not seen.
        w.scene.RunSeconds(0.45);
        EXPECT_NEAR(sprite.color.a, 0, 2e-2) << cycle;
        EXPECT_GT(go.transform().localPosition().x, 99) << cycle;
        // Completes the 1 s cycle, so that the second pass is checked at the same points.
        w.scene.RunSeconds(0.05);
    }
}

engine::GameObject& MarqueeWith(TweenWorld& w, int children) {
    engine::GameObject& go = w.scene.Create("marquee");
    // The children are made before the Marquee is added, so it has them from the beginning; a
    // count of 0 is allowed.
    for (int k = 0; k < children; ++k) w.scene.Create("child" + std::to_string(k), go);
    go.AddComponent<Marquee>();
    return go;
}

// Gives the index of the active child, or -1 when none is active.
int Shown(engine::GameObject& go) {
    int shown = -1, count = 0;
    for (engine::Transform* child : go.transform().children()) {
        if (child->gameObject().activeSelf()) {
            shown = count;
            EXPECT_EQ(shown, count);
        }
        ++count;
    }
    return shown;
}

TEST(LoopEffectsTest, AMarqueeShowsItsChildrenInTurnAndCopesWithOneOrNone) {
    TweenWorld w;
    engine::GameObject& three = MarqueeWith(w, 3);
    engine::GameObject& one = MarqueeWith(w, 1);
    engine::GameObject& none = MarqueeWith(w, 0);
    w.scene.Step();
    // The first two frames each move on by one child; after that, each 0.2 s does, with index 2
    // wrapping round to 0.
    EXPECT_EQ(Shown(three), 1);
    w.scene.Step();
    EXPECT_EQ(Shown(three), 2);
    w.scene.RunSeconds(0.2);
    EXPECT_EQ(Shown(three), 0);
    w.scene.RunSeconds(0.2);
    EXPECT_EQ(Shown(three), 1);
    // A single child wraps round to itself and stays visible, and without children the index stays
    // at 0.
    EXPECT_EQ(Shown(one), 0);
    EXPECT_EQ(none.GetComponent<Marquee>()->show_dex, 0);
}

TEST(LoopEffectsTest, LocalMoveInSceneSlidesInOnlyOnOpenedAndShowedAndStaysPutOutsideAScreen) {
    TweenWorld w;
    engine::GameObject& screen = w.scene.Create("screen");
    // The panel's movement is driven by the state of this scene on its parent object.
    auto& scene = screen.AddComponent<BaseScene>();
    engine::GameObject& panel = w.scene.Create("panel", screen);
    auto& rect = panel.AddComponent<engine::ui::RectTransform>();
    w.Add<LocalMoveInScene>(panel, [](LocalMoveInScene& m) {
        m.hidePosition = {0, -500};
        m.showPosition = {0, 0};
    });
    EXPECT_EQ(rect.anchoredPosition(), (Vec2{0, -500}));
    struct Row {
        const char* state;
        Vec2 at;
    };
    // The states are entered one after another on the same panel, so Hiding and Loaded also show
    // that it goes back after being shown. The 0.45 s run leaves time for a slide to finish.
    for (const Row& r : {Row{"Opening", {0, -500}}, Row{"Opened", {0, 0}}, Row{"Hiding", {0, -500}},
                         Row{"Showed", {0, 0}}, Row{"Loaded", {0, -500}}}) {
        scene.SetSceneState(r.state);
        w.scene.RunSeconds(0.45);
        EXPECT_NEAR(rect.anchoredPosition().y, r.at.y, 1e-3) << r.state;
    }

    engine::GameObject& loose = w.scene.Create("loose");
    auto& looseRect = loose.AddComponent<engine::ui::RectTransform>();
    looseRect.SetAnchoredPosition({7, 7});
    // With no BaseScene above it, the component must not apply hidePosition, so the rectangle
    // keeps (7, 7).
    w.Add<LocalMoveInScene>(loose, [](LocalMoveInScene& m) { m.hidePosition = {0, -500}; });
    EXPECT_EQ(looseRect.anchoredPosition(), (Vec2{7, 7}));
}

TEST(LoopEffectsTest, ARippleGrowsFromThePressAndEndsASecondAfterTheRelease) {
    UiTestScene t;
    engine::TweenRunner tweens(t.scene.world());
    engine::ui::Canvas& canvas = t.AddCanvas("Canvas", 0);
    engine::ui::Image& image = t.AddImage(canvas.gameObject(), "button", {0, 0}, {200, 100});
    auto& ripple = image.gameObject().AddComponent<MaterialButton>();
    t.scene.Step();
    // The effect puts its own material on the image, so the values read from ripple.mat below are
    // the ones the button is drawn with.
    ASSERT_EQ(image.material(), ripple.mat);
    EXPECT_EQ(ripple.mat->shaderName, "Effects/Wave");

    t.Press({400, 300});
    EXPECT_EQ(ripple.point, (Vec2{400, 300}));  // not flipped: pointer positions start at the top
    EXPECT_EQ(ripple.mat->GetColor("_Color"), (engine::Color{1, 0, 0, 1}));
    t.scene.RunFrames(3);
    EXPECT_GT(ripple.mat->GetFloat("_Radius"), 500);
    // The ripple is drawn as a disc clipped to the button.
    bool disc = false;
    for (const auto& item : t.ui->BuildDrawList()) {
        if (!item.untextured) continue;
        disc = true;
        ASSERT_TRUE(item.clip.has_value());
        EXPECT_EQ(item.clip->width, 200);
        EXPECT_EQ(item.clip->height, 100);
        EXPECT_EQ(item.vertices[0].x, 400);
    }
    EXPECT_TRUE(disc);

    t.Release({400, 300});
    // The radius is still above 0 at 0.9 s and exactly 0 at 1.1 s, which places the end of the
    // fade about 1 s after the release.
    t.scene.RunSeconds(0.9);
    EXPECT_GT(ripple.mat->GetFloat("_Radius"), 0);
    t.scene.RunSeconds(0.2);
    EXPECT_EQ(ripple.mat->GetFloat("_Radius"), 0);
    EXPECT_EQ(ripple.radius, 0);
    EXPECT_FALSE(ripple.isUp);

    // Dragged off: the growing goes on until the fade sets the radius to 0.
    ripple.PointerDown({410, 300});
    ripple.PointerExit();
    t.scene.RunSeconds(0.5);
    EXPECT_FALSE(ripple.isUp);
    t.scene.RunSeconds(0.6);
    EXPECT_EQ(ripple.radius, 0);
    // A few more frames show that the growing does not start again once the radius has been set to
    // 0.
    t.scene.RunFrames(3);
    EXPECT_EQ(ripple.mat->GetFloat("_Radius"), 0);
}

// Shared stage for the car and the runner: a road 1000 wide on a canvas, with tweens running in
// the same world.
struct MoverScene {
    UiTestScene ui;
    engine::TweenRunner tweens{ui.scene.world()};
    engine::ui::Canvas& canvas = ui.AddCanvas("Canvas", 0);
    engine::GameObject& road = ui.AddRect(canvas.gameObject(), "road", {0, 0}, {1000, 200});
};

TEST(LoopEffectsTest, TheCarCrossesThenWaitsOffStageAndRestartingLeavesOneRun) {
    MoverScene m;
    engine::GameObject& car = m.ui.AddRect(m.road, "car", {0, 0}, {100, 50}, {0, 0.5f}, {0, 0.5f});
    m.ui.AddRect(car, "Front Wheel", {30, -20}, {20, 20});
    m.ui.AddRect(car, "Back Wheel", {-30, -20}, {20, 20});
    m.ui.AddRect(car, "body", {0, 0}, {100, 40});
    auto& loop = car.AddComponent<LoopCarUI>();
    m.ui.scene.Step();
    // Taken while one loop is running. Two more StartLoop calls must leave the same number, so
    // each start has to remove the tweens of the one before.
    const int running = m.tweens.tweens().tweenCount();
    loop.StartLoop();
    loop.StartLoop();
    m.ui.scene.Step();
    EXPECT_EQ(m.tweens.tweens().tweenCount(), running);

    auto x = [&] { return car.GetComponent<engine::ui::RectTransform>()->anchoredPosition().x; };
    // 1,100 units at 200 a second.
    m.ui.scene.RunSeconds(5.4);
    // 5.4 s at 200 a second is 1080, just short of the 1100 at which the car jumps far to the
    // left.
    EXPECT_GT(x(), 1000);
    m.ui.scene.RunSeconds(0.2);
    EXPECT_LT(x(), -14000);
    m.ui.scene.RunSeconds(60);
    EXPECT_LT(x(), -2000);
    // From about -15000 the way back to 0 takes 75 s. This run ends 80.45 s after the start, 0.05
    // s before the next crossing, so the car is about 10 units short of 0.
    m.ui.scene.RunSeconds(14.85);
    EXPECT_NEAR(x(), 0, 15);
    loop.StopLoop();
    // Stopping must remove the tweens aimed at the car itself, or they would go on moving it.
    EXPECT_FALSE(m.tweens.tweens().IsTweeningTarget(car.instanceId()));
}

TEST(LoopEffectsTest, TheRunnerUsesOnlyTheVisualRandomStreamAndRestartsCleanly) {
    MoverScene m;
    // A second world that takes the same number of steps but has no runner in it. If the runner
    // drew from the game's random stream, the next values of the two worlds would differ.
    HeadlessWorld reference;
    engine::GameObject& figure = m.ui.AddRect(m.road, "runner", {0, 0}, {40, 80}, {0, 0.5f}, {0, 0.5f});
    auto& loop = figure.AddComponent<LoopRunningUI>();
    m.ui.scene.Step();
    reference.Step();
    loop.StartLoop();
    loop.StartLoop();
    m.ui.scene.Step();
    reference.Step();
    // The game's own stream is untouched by the screen.
    EXPECT_EQ(m.ui.scene.world().random().Range(0, 1 << 30), reference.world().random().Range(0, 1 << 30));
    const float x0 = figure.GetComponent<engine::ui::RectTransform>()->anchoredPosition().x;
    // The starting x is random, so only its range is checked: within the road's width of 1000.
    EXPECT_GE(x0, 0);
    EXPECT_LE(x0, 1000);
    // Two StartLoop calls leave a single sequence, and StopLoop then removes that one as well.
    EXPECT_EQ(m.tweens.tweens().sequenceCount(), 1);
    loop.StopLoop();
    EXPECT_EQ(m.tweens.tweens().sequenceCount(), 0);
}

}  // namespace
}  // namespace kestova
