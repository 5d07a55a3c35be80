/*
 * Checks the popup effects against their timelines and the sounds a popup makes as it moves
 * through its states. The effect tests start a tween on a bare panel and sample scale and alpha at
 * chosen times, while the sound tests read the fixture's list of played sounds. That list grows as
 * sounds play, so it is cleared between steps to see each step's sounds alone.
 */
#include <gtest/gtest.h>

#include "engine/ui/CanvasGroup.h"
#include "framework/SceneEffects.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/SceneEffectHelper.h"
#include "ui/SoundScene.h"

namespace kestova {
namespace {

// One expected moment, in seconds from the start of the effect. Width and height are kept apart
// because they follow different timings.
struct PopSample {
    double at;
    float x, y, alpha;
};

class PopupTest : public testing::ToolkitFixture {
protected:
    // Runs to each sample's time and checks scale, alpha and whether the action ran (from `end` on).
    void Follow(engine::GameObject& panel, const std::vector<PopSample>& samples, const int& done, double end) {
        double now = 0;
        for (const PopSample& s : samples) {
            // Runs just the time since the last sample, so samples must be in ascending order: 0.2
            // and then 0.25 runs 0.2 and then 0.05 seconds.
            RunSeconds(s.at - now);
            now = s.at;
            SCOPED_TRACE(s.at);
            EXPECT_NEAR(panel.transform().localScale().x, s.x, 2e-3f);
            EXPECT_NEAR(panel.transform().localScale().y, s.y, 2e-3f);
            EXPECT_NEAR(panel.GetComponent<engine::ui::CanvasGroup>()->alpha, s.alpha, 2e-3f);
            // The counter is taken by reference and so is read live. Comparing with 1 also catches
            // an action that runs twice.
            EXPECT_EQ(done, s.at >= end ? 1 : 0);
        }
    }
};

// Out-quad tweens, as the library's default: 1 - (1 - t)^2.
float OutQuad(float from, float to, double t) {
    // From 0.85 to 1.1 at t = 0.8, k is 1 - 0.04 = 0.96 and the result is 1.09.
    const float k = 1 - static_cast<float>((1 - t) * (1 - t));
    return from + (to - from) * k;
}

TEST_F(PopupTest, PopInGrowsFadesAndSettlesOnItsTimeline) {
    engine::GameObject& panel = Rect(MakeScreen("Screen"), "Panel", {0, 0}, {300, 300});
    int done = 0;
    SceneEffectHelper::ScaleFadeInEffect(panel.transform(), [&done] { ++done; });
    EXPECT_FLOAT_EQ(panel.transform().localScale().x, 0.85f);
    // Width peaks at 0.25 s and is back to 1 by 0.4 s; height peaks at 0.3 s and settles at 0.45
    // s, when the action runs. At 0.4 s height is therefore 0.1 s into its 0.15 s way down.
    const std::vector<PopSample> samples{
        {0.2, OutQuad(0.85f, 1.1f, 0.2 / 0.25), OutQuad(0.85f, 1.1f, 0.2 / 0.3), 1},
        {0.25, 1.1f, OutQuad(0.85f, 1.1f, 0.25 / 0.3), 1},
        {0.3, 1.1f, 1.1f, 1},
        {0.4, 1.0f, OutQuad(1.1f, 1.0f, 0.1 / 0.15), 1},
        {0.45, 1.0f, 1.0f, 1},
    };
    Follow(panel, samples, done, 0.45);
    // One more step after the end shows that the action isn't repeated.
    Step();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(panel.activeSelf());
}

TEST_F(PopupTest, PopOutSwellsThenShrinksAndFadesFromWhereThePanelIs) {
    engine::GameObject& panel = Rect(MakeScreen("Screen"), "Panel", {0, 0}, {300, 300});
    panel.transform().SetLocalScale({1, 1, 1});
    int done = 0;
    SceneEffectHelper::ScaleFadeOutEffect(panel.transform(), [&done] { ++done; });
    ASSERT_NE(panel.GetComponent<engine::ui::CanvasGroup>(), nullptr) << "a canvas group is added for the fade";
    // Both axes swell to 1.1 in 0.15 s. Width then shrinks in 0.2 s and height in 0.25 s, so the
    // panel is fully faded at 0.35 s but the action waits for 0.4 s.
    const std::vector<PopSample> samples{
        {0.15, 1.1f, 1.1f, 1},
        {0.35, 0.85f, OutQuad(1.1f, 0.85f, 0.2 / 0.25), 0},
        {0.4, 0.85f, 0.85f, 0},
    };
    Follow(panel, samples, done, 0.4);
    EXPECT_TRUE(panel.IsAlive() && panel.activeSelf()) << "the action decides what follows";
    SceneEffectHelper::ScaleFadeInEffect(panel.transform(), {});  // a null action is fine
    // Runs past the 0.45 s end, where the empty action would be called.
    RunSeconds(0.5);
}

TEST_F(PopupTest, PopupsSoundOnOpenCloseCoverAndUncover) {
    auto& stack = MySceneManager::GetDefault();
    stack.Navigation<BaseScene>(MakeScreen("Screen"));
    RunSeconds(0.5);
    EXPECT_TRUE(sounds.empty()) << "a plain screen makes no popup sounds";

    stack.Popup<SoundScene>(MakeScreen<SoundScene>("First"));
    RunSeconds(0.5);
    EXPECT_EQ(sounds, (std::vector<std::string>{"popscene_open.wav"}));
    sounds.clear();

    stack.Popup<SoundScene>(MakeScreen<SoundScene>("Second"));
    RunSeconds(0.5);
    // The covered popup hides (closing sound), the new one opens.
    EXPECT_EQ(sounds, (std::vector<std::string>{"popscene_close.wav", "popscene_open.wav"}));
    sounds.clear();

    stack.Close();
    RunSeconds(1);
    // The top closes, the one below shows again.
    EXPECT_EQ(sounds, (std::vector<std::string>{"popscene_close.wav", "popscene_open.wav"}));
}

TEST_F(PopupTest, TheListenerPlaysOnlyForItsFourStates) {
    engine::GameObject& go = MakeScreen<SoundScene>("Popup");
    BaseScene* scene = go.GetComponent<SoundScene>();
    // The lower-case "closing" row shows that state names are matched by exact case. The finished
    // states are silent, so a transition sounds once, as it begins.
    const struct {
        const char* state;
        const char* sound;
    } cases[] = {{"Opening", "popscene_open.wav"}, {"Showing", "popscene_open.wav"},
                 {"Closing", "popscene_close.wav"}, {"Hiding", "popscene_close.wav"},
                 {"Opened", nullptr}, {"Showed", nullptr}, {"Hided", nullptr}, {"Closed", nullptr},
                 {"closing", nullptr}, {"Loaded", nullptr}};
    for (const auto& c : cases) {
        sounds.clear();
        // Calls the listener directly, without a scene change, so the state name alone decides the
        // sound.
        SoundScene::SoundListener()(c.state, scene);
        if (c.sound == nullptr) {
            EXPECT_TRUE(sounds.empty()) << c.state;
        } else {
            EXPECT_EQ(sounds, std::vector<std::string>{c.sound}) << c.state;
        }
    }
}

}  // namespace
}  // namespace kestova
