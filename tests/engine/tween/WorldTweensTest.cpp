/*
 * Checks the tween helpers on game objects in a headless world. TweenRunner ties a TweenManager to
 * that world and has it stepped within each frame, and the helpers, given only a transform or
 * component, start their tweens there. The tests run whole frames and then read back transforms,
 * or a label with plain getters and setters. They also cover the world's own influence: time
 * scale, destroyed objects, random streams and a world that has no runner.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "tests/support/HeadlessWorld.h"

namespace engine {
namespace {

// Stands in for a renderer or label with a colour, a number and a text.
class FakeLabel : public Component {
public:
    Color color() const { return color_; }
    void SetColor(Color c) { color_ = c; }
    int number() const { return number_; }
    void SetNumber(int n) { number_ = n; }
    void SetText(const std::string& text) { text_ = text; }
    const std::string& text() const { return text_; }

private:
    Color color_ = Color::White();
    int number_ = 0;
    std::string text_;
};

// Records in LateUpdate what the tween phase left this frame.
class LateReader : public Component {
public:
    void LateUpdate() override { seen.push_back(transform().localPosition().x); }
    std::vector<float> seen;
};

class WorldTweensTest : public ::testing::Test {
protected:
    World& world() { return headless.world(); }
    TweenManager& tweens() { return runner.tweens(); }

    // Must stand before the runner: members are built in this order, and the runner takes the
    // world from this one. On the way out the runner goes first.
    kestova::testing::HeadlessWorld headless{7};
    TweenRunner runner{headless.world()};
};

TEST_F(WorldTweensTest, TweensRunInTheTweenPhaseBeforeLateUpdate) {
    GameObject& piece = headless.Create("piece");
    auto& reader = piece.AddComponent<LateReader>();
    tweens().SetDefaultEase(Ease::Linear);
    bool done = false;
    // 0.45 s is 27 frames, so 27 units make one unit a frame and the recorded positions are easy
    // to check.
    LocalMoveX(piece.transform(), 27, 0.45f).OnComplete([&done] { done = true; });
    headless.RunFrames(26);
    EXPECT_FALSE(done);
    headless.RunFrames(1);
    EXPECT_TRUE(done);
    ASSERT_EQ(reader.seen.size(), 27u);
    EXPECT_NEAR(reader.seen[0], 1, 1e-4f);  // the first frame's LateUpdate already sees the first step
    EXPECT_EQ(reader.seen.back(), 27);
}

TEST_F(WorldTweensTest, TimeScaleZeroFreezesScaledTweensOnly) {
    GameObject& screen = headless.Create("screen");
    GameObject& grey = headless.Create("grey");
    // A single number scales all three axes.
    Scale(screen.transform(), 2, 0.5f);
    LocalMoveX(grey.transform(), 1, 0.5f).SetUpdate(UpdateType::Unscaled);
    world().SetTimeScale(0);
    headless.RunFrames(30);
    EXPECT_EQ(screen.transform().localScale(), Vec3::One());
    EXPECT_EQ(grey.transform().localPosition().x, 1);
    world().SetTimeScale(1);
    // The scaled tween still needs its full 30 frames from here, since no time was saved up while
    // the scale was 0.
    headless.RunFrames(30);
    EXPECT_EQ(screen.transform().localScale(), Vec3(2, 2, 2));
}

TEST_F(WorldTweensTest, DestroyingTheTargetKillsItsTweensWithoutCallbacks) {
    GameObject& piece = headless.Create("piece");
    GameObject& killer = headless.Create("killer");
    auto& label = piece.AddComponent<FakeLabel>();
    int callbacks = 0;
    auto count = [&callbacks] { ++callbacks; };
    LocalMove(piece.transform(), {5, 5, 0}, 1).OnComplete(count).OnKill(count).OnUpdate([&piece] {
        ASSERT_TRUE(piece.IsAlive());
    });
    TweenAlpha(label, &FakeLabel::color, &FakeLabel::SetColor, 0, 1).OnComplete(count);
    // Destroyed from another tween's callback, mid-frame: handles read null at once.
    LocalMoveX(killer.transform(), 1, 0.2f).OnComplete([this, &piece] { world().Destroy(piece); });
    // Read while the piece still exists, so the query after its destruction needs only the number.
    const int64_t key = piece.instanceId();
    // 0.2 s is 12 frames, so the piece is destroyed by a tween callback in the last of these,
    // while its own two tweens are still under way.
    headless.RunFrames(12);
    EXPECT_FALSE(tweens().IsTweeningTarget(key));
    headless.RunFrames(60);
    EXPECT_EQ(callbacks, 0);
    // Nothing is left over: the killer's tween has finished and both tweens of the piece were
    // dropped.
    EXPECT_EQ(tweens().tweenCount(), 0);
}

TEST_F(WorldTweensTest, TransformTweensReachTheirValues) {
    tweens().SetDefaultEase(Ease::Linear);
    GameObject& parent = headless.Create("parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    GameObject& child = headless.Create("child", parent);
    GameObject& frame = headless.Create("frame");
    GameObject& toast = headless.Create("toast");
    toast.transform().SetLocalPosition({0, 20, 0});

    MoveY(child.transform(), -1, 1);             // world y, under a moved parent
    Rotate(frame.transform(), {0, 0, 1170}, 1);  // past full circles
    // This and the next tween run on one transform at the same time with different lengths, so
    // each may write only its own axis.
    ScaleX(frame.transform(), 1.1f, 0.5f);
    ScaleY(frame.transform(), 1.3f, 1);
    LocalMoveBy(toast.transform(), {0, 100, 0}, 1);
    headless.RunFrames(30);
    // Half of 1170. The angle is kept as it is and not folded into a single turn, so a spin over
    // several circles runs all the way.
    EXPECT_NEAR(frame.transform().localEulerAngles().z, 585, 1e-2f);
    EXPECT_NEAR(frame.transform().localScale().x, 1.1f, 1e-5f);
    EXPECT_NEAR(frame.transform().localScale().y, 1.15f, 1e-5f);
    headless.RunFrames(30);
    EXPECT_TRUE(Approximately(child.transform().position(), Vec3(10, -1, 0)));
    // The parent stands at x 10, so world (10, -1, 0) is local (0, -1, 0); only y was changed.
    EXPECT_TRUE(Approximately(child.transform().localPosition(), Vec3(0, -1, 0)));
    EXPECT_NEAR(frame.transform().localEulerAngles().z, 1170, 1e-3f);
    // LocalMoveBy adds to the start: 20 + 100 = 120.
    EXPECT_EQ(toast.transform().localPosition(), Vec3(0, 120, 0));
}

TEST_F(WorldTweensTest, CurvesAndJumpsFollowTheirShapes) {
    tweens().SetDefaultEase(Ease::Linear);
    GameObject& flyer = headless.Create("flyer");
    GameObject& hopper = headless.Create("hopper");
    hopper.transform().SetLocalPosition({2, 0, 0});
    // Start (0,0), control (0,6), end (0,4): the curve passes above its end before settling.
    LocalPath(flyer.transform(), {0, 6, 0}, {0, 4, 0}, 1);
    LocalJump(hopper.transform(), {0, 0, 0}, 1, 1, 1);
    // At the middle of the curve the control point weighs one half and each end a quarter, so y is
    // -4 / 2 = -2.
    EXPECT_TRUE(Approximately(QuadraticBezier({-2, 0, 0}, {0, -4, 0}, {2, 0, 0}, 0.5f), Vec3(0, -2, 0)));
    float highest = 0;
    for (int i = 0; i < 60; ++i) {
        headless.RunFrames(1);
        highest = std::max(highest, flyer.transform().localPosition().y);
        // Index 29 is the 30th frame, half way through: x is midway between 2 and 0, and the hop
        // is at its top, 1 above the ground.
        if (i == 29) {
            EXPECT_TRUE(Approximately(hopper.transform().localPosition(), Vec3(1, 1, 0)));
        }
    }
    // The height is 12t(1 - t) + 4t * t, which peaks at t = 0.75 with 2.25 + 2.25 = 4.5. Frame 45
    // lands on that very point.
    EXPECT_NEAR(highest, 4.5f, 1e-3f);
    EXPECT_EQ(flyer.transform().localPosition(), Vec3(0, 4, 0));
    EXPECT_EQ(hopper.transform().localPosition(), Vec3(0, 0, 0));
}

TEST_F(WorldTweensTest, ShakesUseTheVisualStreamAndReturnToStart) {
    auto shakeRun = [](uint64_t seed, std::vector<Vec3>& path, uint64_t& playDraw) {
        // Each run gets its own world and runner, so the seed is the only thing that differs
        // between runs.
        kestova::testing::HeadlessWorld local(seed);
        TweenRunner localRunner(local.world());
        GameObject& piece = local.Create("piece");
        piece.transform().SetLocalPosition({1, 1, 0});
        ShakePosition(piece.transform(), ShakeSettings{.duration = 0.2f, .strength = {0.12f, 0.12f, 0}})
            .SetLoops(2);
        // Two loops of 0.2 s are 24 frames, so the last recorded position is the one at the end of
        // the shake.
        for (int i = 0; i < 24; ++i) {
            local.RunFrames(1);
            path.push_back(piece.transform().localPosition());
        }
        // Drawn after the shake, this number shows whether the shake took anything from the play
        // stream.
        playDraw = local.world().random().NextU64();
    };
    std::vector<Vec3> a, b, other;
    uint64_t playA = 0, playB = 0, playOther = 0;
    shakeRun(3, a, playA);
    shakeRun(3, b, playB);
    shakeRun(4, other, playOther);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    // A world with the same seed that never shook gives the same first draw, so adding a shake
    // does not change the course of play.
    EXPECT_EQ(playA, kestova::testing::HeadlessWorld(3).world().random().NextU64());  // play stream untouched
    // The strength limits the length of the whole offset, not each axis by itself; the small extra
    // allows for float rounding.
    for (const Vec3& p : a) EXPECT_LE((p - Vec3(1, 1, 0)).Length(), 0.12f + 1e-5f);
    // Index 11 is the 12th frame, where the first 0.2 s end.
    EXPECT_EQ(a[11], Vec3(1, 1, 0));  // end of the first loop
    EXPECT_EQ(a.back(), Vec3(1, 1, 0));

    GameObject& badge = headless.Create("badge");
    ShakeRotation(badge.transform(), ShakeSettings{.duration = 1, .strength = {0, 0, 15}});
    float widest = 0;
    for (int i = 0; i < 60; ++i) {
        headless.RunFrames(1);
        widest = std::max(widest, std::fabs(badge.transform().localEulerAngles().z));
    }
    // Shows that the badge really turned; the upper limit and the return to zero would hold for a
    // shake that did nothing as well.
    EXPECT_GT(widest, 1);
    EXPECT_LE(widest, 15 + 1e-4f);
    EXPECT_EQ(badge.transform().localEulerAngles(), Vec3(0, 0, 0));
}

TEST_F(WorldTweensTest, PropertyAdaptersTweenComponentValues) {
    tweens().SetDefaultEase(Ease::Linear);
    GameObject& object = headless.Create("label");
    auto& label = object.AddComponent<FakeLabel>();
    // A colour other than the default, so the check at half time can tell that the alpha tween
    // leaves red, green and blue alone.
    label.SetColor({1, 0, 0, 1});
    TweenAlpha(label, &FakeLabel::color, &FakeLabel::SetColor, 0, 1);
    TweenProperty<int>(label, &FakeLabel::number, &FakeLabel::SetNumber, 1000, 1);
    TweenTypewriter(label, &FakeLabel::SetText, "<color=#f00>Hi</color> there", 1);
    headless.RunFrames(30);
    EXPECT_EQ(label.color(), (Color{1, 0, 0, 0.5f}));
    EXPECT_EQ(label.number(), 500);
    // Without its tags the text has eight characters. Half of them are the two tagged letters, the
    // space and the t, and the tags come along whole.
    EXPECT_EQ(label.text(), "<color=#f00>Hi</color> t");
    headless.RunFrames(30);
    EXPECT_EQ(label.number(), 1000);
    EXPECT_EQ(label.text(), "<color=#f00>Hi</color> there");
}

TEST(WorldTweensNoRunnerTest, WithoutARunnerTweensAreRefusedWithAnError) {
    kestova::testing::HeadlessWorld headless;
    GameObject& piece = headless.Create("piece");
    ScopedLogCapture log;
    // The helper still returns a handle, though an inactive one, so chained calls such as SetLoops
    // need no check by the caller.
    TweenHandle tween = LocalMove(piece.transform(), {1, 1, 0}, 1).SetLoops(2);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_TRUE(log.Contains("No tween runner serves this world"));
    headless.RunFrames(60);
    EXPECT_EQ(piece.transform().localPosition(), Vec3(0, 0, 0));
}

}  // namespace
}  // namespace engine
