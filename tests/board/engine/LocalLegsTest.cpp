// Local legs as one tween against the tween library's sequence of local moves: the same place to the
// last bit on every frame, whatever the frame lengths and whatever else moves the piece meanwhile.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "board/engine/LocalLegs.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

using engine::Vec3;

// A landing's bounce in the library's default ease, and a fallen piece's linear slide home.
const std::vector<LocalLeg> kBounce{{{0, -0.07f, 0}, 0.12f}, {{0, 0.035f, 0}, 0.18f}, {{0, 0, 0}, 0.12f}};
const std::vector<LocalLeg> kHome{{{0, 0, 0}, 0.1f}};

struct Twins {
    kestova::testing::HeadlessWorld headless{3};
    engine::TweenRunner runner{headless.world()};
    engine::GameObject& parent = headless.Create("parent");
    engine::GameObject& other = headless.Create("other");
    engine::GameObject& legs = headless.Create("legs", parent);
    engine::GameObject& sequence = headless.Create("sequence", parent);
    // The frame on which each form ran its completion; -1 before.
    int legsDone = -1;
    int sequenceDone = -1;

    engine::TweenManager& tweens() { return runner.tweens(); }
    int frame() const { return int(headless.time().frameCount); }
    void Start(const std::vector<LocalLeg>& played = kBounce, engine::Ease ease = engine::Ease::OutQuad) {
        PlayLocalLegs(tweens(), legs.transform(), played, ease, [this] { legsDone = frame(); });
        engine::SequenceHandle timeline = tweens().CreateSequence();
        for (const LocalLeg& leg : played)
            timeline.Append(engine::LocalMove(sequence.transform(), leg.target, leg.seconds).SetEase(ease));
        timeline.OnComplete([this] { sequenceDone = frame(); });
    }
    void Both(const std::function<void(engine::GameObject&)>& act) {
        act(legs);
        act(sequence);
    }
};

void ExpectSame(const Vec3& a, const Vec3& b, int frame) {
    // Exact: the board's golden images and traces hold these positions.
    EXPECT_EQ(a.x, b.x) << "frame " << frame;
    EXPECT_EQ(a.y, b.y) << "frame " << frame;
    EXPECT_EQ(a.z, b.z) << "frame " << frame;
}

struct FrameCase {
    const char* name;
    std::vector<float> deltas;  // played in a loop
};
void PrintTo(const FrameCase& c, std::ostream* out) {
    *out << c.name;
}

class LegsMatchSequence : public ::testing::TestWithParam<FrameCase> {};

TEST_P(LegsMatchSequence, SamePlaceEveryFrameAndDoneOnTheSameOne) {
    const FrameCase& c = GetParam();
    for (const auto& [played, ease] :
         {std::pair{kBounce, engine::Ease::OutQuad}, {kHome, engine::Ease::Linear}}) {
        for (const Vec3 start : {Vec3{0, 0, 0}, Vec3{0.1f, 0.93f, 0}, Vec3{-0.33f, -1.7f, 0.2f}}) {
            Twins t;
            t.Both([&](engine::GameObject& o) { o.transform().SetLocalPosition(start); });
            t.Start(played, ease);
            for (int frame = 0; frame < 90; ++frame) {
                t.headless.Step(c.deltas[std::size_t(frame) % c.deltas.size()]);
                ExpectSame(t.legs.transform().localPosition(), t.sequence.transform().localPosition(), frame);
                ASSERT_EQ(t.legsDone, t.sequenceDone) << "frame " << frame;
            }
            EXPECT_NE(t.legsDone, -1);
            ExpectSame(t.legs.transform().localPosition(), Vec3{0, 0, 0}, -1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frames, LegsMatchSequence,
    ::testing::Values(FrameCase{"Fixed", {1.f / 60}}, FrameCase{"Slow", {1.f / 30}},
                      FrameCase{"Uneven", {0.0123f, 0.031f, 1.f / 60, 0.0071f, 0.05f}},
                      // A leg's end falls on a frame's end: 0.12 and 0.3 s in steps of 0.02 and 0.06.
                      FrameCase{"OnLegEnds", {0.02f, 0.06f}}, FrameCase{"Paused", {1.f / 60, 0.f, 0.f}},
                      // One frame covers several legs and the whole timeline.
                      FrameCase{"Long", {0.25f, 0.5f}},
                      // A frame stops a hair short of the bounce's 0.42 s end, where a share eased
                      // out would already round to the whole.
                      FrameCase{"JustShortOfTheEnd", {0.41997f, 1.f / 60}}),
    [](const auto& info) { return std::string(info.param.name); });

struct Interference {
    const char* name;
    int frame;
    std::function<void(Twins&, engine::GameObject&)> act;
};
void PrintTo(const Interference& c, std::ostream* out) {
    *out << c.name;
}

class LegsUnderInterference : public ::testing::TestWithParam<Interference> {};

// A piece that falls again while it bounces, is swapped or moved to another cell mid-bounce.
TEST_P(LegsUnderInterference, SamePlaceEveryFrame) {
    const Interference& c = GetParam();
    Twins t;
    t.Start();
    for (int frame = 0; frame < 60; ++frame) {
        if (frame == c.frame) t.Both([&](engine::GameObject& o) { c.act(t, o); });
        t.headless.Step();
        ExpectSame(t.legs.transform().localPosition(), t.sequence.transform().localPosition(), frame);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LegsUnderInterference,
    ::testing::Values(
        Interference{"LaterMoveHome", 4,
                     [](Twins& t, engine::GameObject& o) {
                         t.tweens().CreateSequence().Append(
                             engine::LocalMove(o.transform(), {0, 0, 0}, 0.1f).SetEase(engine::Ease::Linear));
                     }},
        Interference{"LaterMoveAcrossLegs", 6,
                     [](Twins&, engine::GameObject& o) {
                         engine::LocalMove(o.transform(), {0.8f, 0.4f, 0}, 0.3f);
                     }},
        Interference{"SetDirectly", 9,
                     [](Twins&, engine::GameObject& o) {
                         o.transform().SetLocalPosition({0.5f, 1.5f, 0});
                     }},
        Interference{
            "Reparented", 10,
            [](Twins& t, engine::GameObject& o) { o.transform().SetParent(&t.other.transform(), true); }},
        // The swap completes the tweens that target a piece; neither form has the piece as its target.
        Interference{"TargetCompleted", 3,
                     [](Twins& t, engine::GameObject& o) { t.tweens().CompleteTarget(o.instanceId()); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LegsAsOneTween, GonePieceIsLeftAloneAndOthersPlayOn) {
    Twins t;
    auto& survivor = t.headless.Create("survivor");
    t.Start();
    PlayLocalLegs(t.tweens(), survivor.transform(), kBounce, engine::Ease::OutQuad);
    t.headless.RunFrames(5);
    t.headless.world().Destroy(t.legs);
    t.headless.RunFrames(40);
    EXPECT_EQ(survivor.transform().localPosition().y, 0.f);
    EXPECT_EQ(t.tweens().tweenCount(), 0);
}

TEST(LegsAsOneTween, CompletedAtOnceEndsWhereTheSequenceDoes) {
    Twins t;
    t.Both([](engine::GameObject& o) { o.transform().SetLocalPosition({0.2f, 0.6f, 0}); });
    t.Start();
    t.headless.RunFrames(3);
    t.tweens().KillAll(true);
    ExpectSame(t.legs.transform().localPosition(), t.sequence.transform().localPosition(), 3);
    ExpectSame(t.legs.transform().localPosition(), Vec3{0, 0, 0}, 3);
    EXPECT_EQ(t.legsDone, t.sequenceDone);
    EXPECT_NE(t.legsDone, -1);
}

}  // namespace
}  // namespace kestova
