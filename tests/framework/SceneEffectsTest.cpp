/*
 * Steps a headless world frame by frame and checks what scene effects leave behind: the time
 * taken, the number of callbacks, and the screen's active flag, alpha, and child scale and height.
 * The effects work on the scene's canvas and on the first child of its object. One test hands the
 * ending to the screen's own hook through PlayEffect, and the last one checks layers, input-block
 * tokens and listeners without any effect.
 */
#include "framework/EscapeInputHelper.h"
#include "framework/SceneEffects.h"
#include "tests/framework/SceneTestSupport.h"

namespace kestova {
namespace {

class SceneEffectsTest : public SceneFixture {};

struct EffectCase {
    const char* name;
    SceneEffect effect;
    // Seconds without the lead-in. ExpectTook allows two frames more, so DelayEffect's 0.01 may
    // end on the first 1/60 s frame.
    double length;
    bool activeAfter;
    engine::Vec3 rootScale;
    float rootY;  // in units of U (reference height x 0.01)
    float alpha;
};

TEST_F(SceneEffectsTest, EveryEffectEndsOnTimeInItsEndState) {
    using E = SceneEffects;
    const EffectCase cases[] = {
        {"DelayEffect", &E::DelayEffect, 0.01, true, {1, 1, 1}, 0, 1},
        {"ColorFadeIn", &E::ColorFadeInEffect, 0.51, true, {1, 1, 1}, 0, 1},
        {"ColorFadeOut", &E::ColorFadeOutEffect, 0.5, false, {1, 1, 1}, 0, 0},
        {"ScaleFadeIn", &E::ScaleFadeInEffect, 0.45, true, {1, 1, 1}, 0, 1},
        {"ScaleFadeOut", &E::ScaleFadeOutEffect, 0.4, false, {0.85f, 0.85f, 1}, 0, 0},
        {"TopFadeIn", &E::TopFadeInEffect, 0.6, true, {1, 1, 1}, 0, 1},
        {"TopFadeOut", &E::TopFadeOutEffect, 0.6, false, {1, 1, 1}, 1, 1},
        {"HalfTopFadeIn", &E::HalfTopFadeInEffect, 0.35, true, {1, 1, 1}, 0, 1},
        {"HalfTopFadeOut", &E::HalfTopFadeOutEffect, 0.35, true, {1, 1, 1}, 0.5f, 1},
        {"DownFadeIn", &E::DownFadeInEffect, 0.6, true, {1, 1, 1}, 0, 1},
        {"DownFadeOut", &E::DownFadeOutEffect, 0.6, false, {1, 1, 1}, -1, 1},
    };
    // The lead-in must add to the length and leave the end state alone: TopFadeIn takes 0.6 s,
    // then 0.8 s.
    for (float leadIn : {0.0f, 0.2f}) {
        for (const auto& c : cases) {
            auto& go = MakeScreen(c.name);
            auto& scene = SceneOf(go);
            scene.UICanvas->SetReferenceHeight(1000);  // U = 10
            engine::Transform& root = *go.transform().GetChild(0);
            int calls = 0;
            bool activeAtAction = false;
            // The flag is read inside the callback because fade-outs such as ColorFadeOut
            // deactivate the object; a later reading could not show which came first.
            c.effect(scene, leadIn, [&] {
                ++calls;
                activeAtAction = go.activeSelf();
            });
            // The wait gives up after 3 s, so an effect that never calls back fails the timing
            // check instead of hanging the run.
            const double start = now();
            while (calls == 0 && now() - start < 3) hw_.Step(kDt);
            const std::string what = std::string(c.name) + " lead-in " + std::to_string(leadIn);
            ExpectTook(now() - start, c.length + leadIn, what);
            // Extra frames give a late deactivation time to happen and would expose a second call.
            RunSeconds(0.1);
            EXPECT_EQ(calls, 1) << what;
            EXPECT_TRUE(activeAtAction) << what << ": the action comes before any deactivation";
            EXPECT_EQ(go.activeSelf(), c.activeAfter) << what;
            EXPECT_NEAR(root.localScale().x, c.rootScale.x, 1e-4) << what;
            EXPECT_NEAR(root.localScale().y, c.rootScale.y, 1e-4) << what;
            // U is 1000 x 0.01 = 10, so HalfTopFadeOut's 0.5 becomes y = 5.
            EXPECT_NEAR(root.position().y, c.rootY * 10, 1e-3) << what;
            EXPECT_NEAR(scene.UICanvas->Alpha(), c.alpha, 1e-4) << what;
            world().Destroy(go);
        }
    }
}

TEST_F(SceneEffectsTest, ScaleInHoldsInvisibleThroughTheLeadInThenOvershoots) {
    auto& go = MakeScreen("P");
    auto& scene = SceneOf(go);
    engine::Transform& root = *go.transform().GetChild(0);
    // Starts at full scale so that 0.85 can only come from the effect, which must set its start
    // pose inside the call.
    root.SetLocalScale({1, 1, 1});
    SceneEffects::ScaleFadeInEffect(scene, 0.2f, {});
    EXPECT_FLOAT_EQ(root.localScale().x, 0.85f);
    EXPECT_FLOAT_EQ(scene.UICanvas->Alpha(), 0.0f);
    RunSeconds(0.18);
    EXPECT_FLOAT_EQ(root.localScale().x, 0.85f);
    EXPECT_FLOAT_EQ(scene.UICanvas->Alpha(), 0.0f);
    float peak = 0;
    // 30 frames are 0.5 s, enough for the last 0.02 s of lead-in and the 0.45 s effect. The peak
    // is sampled once a frame, hence its looser tolerance.
    for (int i = 0; i < 30; ++i) {
        hw_.Step(kDt);
        peak = std::max(peak, root.localScale().y);
    }
    EXPECT_NEAR(peak, 1.1f, 0.01f);
    EXPECT_NEAR(root.localScale().y, 1.0f, 1e-4);
}

TEST_F(SceneEffectsTest, ColorFadeInKeepsTheAlphaDuringTheLeadIn) {
    auto& go = MakeScreen("P");
    auto& scene = SceneOf(go);
    scene.UICanvas->SetAlpha(0.6f);
    SceneEffects::ColorFadeInEffect(scene, 0.3f, {});
    // 0.28 s is still inside the 0.3 s lead-in; 0.05 s later the fade has started again from near
    // zero.
    RunSeconds(0.28);
    EXPECT_FLOAT_EQ(scene.UICanvas->Alpha(), 0.6f);
    RunSeconds(0.05);
    EXPECT_LT(scene.UICanvas->Alpha(), 0.2f);
}

TEST_F(SceneEffectsTest, CustomizedEffectsHandOverToTheScreen) {
    auto& scene = SceneOf(MakeScreen("Custom"));
    // TestScene stores the callback in pendingCustom, so the effect stays open until the test
    // calls it, long after the 0.5 s lead-in.
    scene.PlayEffect(&SceneEffects::CustomizeOpenEffect, 0.5f, "Opening", "Opened");
    EXPECT_EQ(scene.customOpens, 1);
    RunSeconds(2);
    EXPECT_FALSE(Logged("Custom:Opened")) << "the screen decides when it ends";
    scene.pendingCustom();
    EXPECT_TRUE(Logged("Custom:Opened"));
    scene.pendingCustom();  // a second call does not release anything twice
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());

    // The base hook never ends: a screen that does not override it stays held.
    auto& plain = hw_.Create("Plain").AddComponent<BaseScene>();
    plain.PlayEffect(&SceneEffects::CustomizeCloseEffect, 0, "Closing", "Closed");
    RunSeconds(1);
    // This screen has no logging listener, so its stored state is read instead.
    EXPECT_EQ(plain.SceneState, "Closing");
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying());
}

TEST_F(SceneEffectsTest, TokensLayersAndEventsOfTheScreenBase) {
    auto& go = MakeScreen("S");
    auto& scene = SceneOf(go);
    auto& backdrop = hw_.Create("Backdrop", go).AddComponent<SceneCanvas>();
    scene.BackgroundCanvasUI = engine::Handle<SceneCanvas>(backdrop);
    scene.UpdateLayer(2800);
    EXPECT_EQ(scene.GetLayer(), 2800);
    EXPECT_EQ(backdrop.GetLayer(), 2799);

    std::string t1, t2;
    scene.AppendGraphicRaycaster(t1);
    // With two tokens held, the raycasters come back only when the second one is returned.
    scene.AppendGraphicRaycaster(t2);
    EXPECT_EQ(t1.size(), 36u);
    scene.DeleteGraphicRaycaster(t1);
    EXPECT_FALSE(scene.GetGraphicRaycaster());
    EXPECT_FALSE(backdrop.GetGraphicRaycaster());
    // Unknown or already returned tokens must not count as a release, or t2's hold would be lost
    // here.
    scene.DeleteGraphicRaycaster("not-held");
    scene.DeleteGraphicRaycaster(t1);
    EXPECT_FALSE(scene.GetGraphicRaycaster());
    scene.DeleteGraphicRaycaster(t2);
    EXPECT_TRUE(scene.GetGraphicRaycaster());

    scene.SetSceneState("Opened");
    scene.EventInvoke("Loaded");
    EXPECT_EQ(scene.SceneState, "Opened");
    EXPECT_EQ(log_, (std::vector<std::string>{"S:Opened", "S:Loaded"}));
    int heard = 0;
    const int id = scene.AddListener([&](const std::string&, BaseScene*) { ++heard; });
    scene.EventInvoke("x");
    scene.RemoveListener(id);
    scene.EventInvoke("y");
    EXPECT_EQ(heard, 1);
    // This drops the fixture's logging listener too, so "z" does not reach the log.
    scene.RemoveAllListeners();
    scene.EventInvoke("z");
    EXPECT_EQ(log_.back(), "S:y");

    // The screen's real-time clock ignores the time scale.
    world().SetTimeScale(0);
    RunSeconds(0.5);
    // No frame ran earlier in this test, so the clock has counted only this half second.
    EXPECT_NEAR(scene.TimeSinceSceneLoad, 0.5, 2 * kDt);
}

}  // namespace
}  // namespace kestova
