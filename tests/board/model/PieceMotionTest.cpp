// The piece stepper against the tween library: each motion puts its piece where the tween form of
// that motion puts a twin, on every frame, whether it starts between frames or inside a frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

#include "board/model/PieceTween.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "framework/TransformExtension.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

using engine::Transform;
using engine::Vec3;

struct MotionCase {
    const char* name;
    std::function<void(engine::GameObject&)> stepper;
    std::function<void(Transform&)> tween;
    float seconds;
};

// Runs `action` inside the Update phase of the frame after it is added, like a board piece reacting
// to a hit.
class InFrame : public engine::Component {
public:
    std::function<void()> action;
    void Update() override {
        if (action) std::exchange(action, {})();
    }
};

class StepperMatchesTweens : public ::testing::TestWithParam<std::tuple<MotionCase, bool>> {};

TEST_P(StepperMatchesTweens, SamePlaceScaleAndTurnEveryFrame) {
    const auto& [c, insideFrame] = GetParam();
    kestova::testing::HeadlessWorld headless{7};
    engine::TweenRunner tweens{headless.world()};
    auto& stepped = headless.Create("stepped");
    auto& tweened = headless.Create("tweened");
    for (auto* o : {&stepped, &tweened}) {
        o->transform().SetPosition({1.1f, -2.2f, 0});
        o->transform().SetLocalEulerAngles({0, 0, 10});
    }
    auto start = [&] {
        c.stepper(stepped);
        c.tween(tweened.transform());
    };
    if (insideFrame) {
        headless.Create("starter").AddComponent<InFrame>().action = start;
    } else {
        start();
    }
    const int frames = int(c.seconds * 60) + 6;
    for (int frame = 1; frame <= frames; ++frame) {
        headless.RunFrames(1);
        const Transform& a = stepped.transform();
        const Transform& b = tweened.transform();
        const Vec3 pa = a.position(), pb = b.position(), sa = a.localScale(), sb = b.localScale();
        for (auto [x, y] : {std::pair{pa.x, pb.x}, {pa.y, pb.y}, {pa.z, pb.z}})
            ASSERT_NEAR(x, y, 1e-4f) << "position, frame " << frame;
        for (auto [x, y] : {std::pair{sa.x, sb.x}, {sa.y, sb.y}, {sa.z, sb.z}})
            ASSERT_NEAR(x, y, 1e-4f) << "scale, frame " << frame;
        ASSERT_NEAR(a.localEulerAngles().z, b.localEulerAngles().z, 1e-3f) << "turn, frame " << frame;
    }
}

const Vec3 kGoal{6, 4, 0};

INSTANTIATE_TEST_SUITE_P(
    Motions, StepperMatchesTweens,
    ::testing::Combine(
        ::testing::Values(
            // The pop of a piece no goal wants.
            MotionCase{"Pop", [](engine::GameObject& o) { PieceMotion::Pop(o, [] {}); },
                       [](Transform& t) { TransformExtension::DOScale(t, 1, 1.2f, 0.1f, 0.3f, 0.15f); },
                       0.25f},
            // A forming piece grows in.
            MotionCase{"GrowIn",
                       [](engine::GameObject& o) { PieceMotion::Scale(o, 0, 1.2f, 0.35f, 1, 0.15f); },
                       [](Transform& t) { TransformExtension::DOScale(t, 0, 1.2f, 0.35f, 1, 0.15f); }, 0.5f},
            // The flight to a goal counter.
            MotionCase{"FlyToGoal", [](engine::GameObject& o) { PieceMotion::FlyTo(o, kGoal); },
                       [](Transform& t) { TransformExtension::DOBeizer(t, kGoal); }, 1.2f},
            // A flight straight up bows the other way.
            MotionCase{"FlyStraightUp",
                       [](engine::GameObject& o) {
                           PieceMotion::FlyCurve(o, {1.1f, -2.2f, 0}, {1.1f, 5, 0}, 0.7f);
                       },
                       [](Transform& t) {
                           TransformExtension::DOBeizer(t, 0.7f, {1.1f, -2.2f, 0}, {1.1f, 5, 0});
                       },
                       0.7f},
            // The cola drops out of its machine.
            MotionCase{"MoveDown",
                       [](engine::GameObject& o) {
                           PieceMotion::MoveBy(o, {0, -1, 0}, 0.5f);
                       },
                       [](Transform& t) {
                           engine::Move(t, t.position() + Vec3{0, -1, 0}, 0.5f);
                       },
                       0.5f},
            // A blast's push: out, back past the rest and home.
            MotionCase{"Nudge",
                       [](engine::GameObject& o) {
                           PieceMotion::LocalMoves(o, {{{0.3f, 0.1f, 0}, 0.125f},
                                                       {{-0.15f, -0.05f, 0}, 0.1875f},
                                                       {{1.1f, -2.2f, 0}, 0.125f}});
                       },
                       [](Transform& t) {
                           TransformExtension::DOLocalMove(t, {0.3f, 0.1f, 0}, 0.125f, {-0.15f, -0.05f, 0},
                                                           0.1875f, {1.1f, -2.2f, 0}, 0.125f);
                       },
                       0.4375f},
            // A bottle's shiver.
            MotionCase{"Shake", [](engine::GameObject& o) { PieceMotion::ShakeRotateZ(o, 5, 2, 0.2f); },
                       [](Transform& t) { TransformExtension::DOShakeRotateZ(t, 5, 2, 0.2f); }, 0.2f}),
        ::testing::Bool()),
    [](const auto& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "InsideAFrame" : "");
    });

// Steps of one piece follow each other on the frame the one before ends, as one tween sequence does.
TEST(StepperChains, AWaitThenAFlightMatchesASequence) {
    kestova::testing::HeadlessWorld headless{7};
    engine::TweenRunner tweens{headless.world()};
    auto& stepped = headless.Create("stepped");
    auto& tweened = headless.Create("tweened");
    int64_t steppedArrived = 0, tweenedArrived = 0;
    PieceTween::On(stepped).AppendInterval(0.24f).AppendCallback([&] {
        PieceMotion::FlyTo(stepped, kGoal, [&] { steppedArrived = headless.world().time().frameCount; });
    });
    auto seq = tweens.tweens().CreateSequence();
    seq.AppendInterval(0.24f);
    seq.Append(TransformExtension::DOBeizer(tweened.transform(), kGoal));
    seq.OnComplete([&] { tweenedArrived = headless.world().time().frameCount; });
    for (int frame = 1; frame <= 100; ++frame) {
        headless.RunFrames(1);
        ASSERT_NEAR(stepped.transform().position().x, tweened.transform().position().x, 1e-4f) << frame;
        ASSERT_NEAR(stepped.transform().position().y, tweened.transform().position().y, 1e-4f) << frame;
    }
    EXPECT_GT(steppedArrived, 0);
    EXPECT_EQ(steppedArrived, tweenedArrived);
}

// A running step may append steps (moving the list it sits in) or kill them all; the unfinished step
// goes on after an append and never runs again after a kill.
TEST(StepperChains, AStepThatAppendsOrKillsMidway) {
    struct Case {
        const char* name;
        bool kill;
        int callsOfStep;  // on a 0.1 s step: every frame, or up to the kill on its third frame
        bool appendedRan;
    };
    for (const Case& c : {Case{"append", false, 6, true}, Case{"kill", true, 3, false}}) {
        SCOPED_TRACE(c.name);
        kestova::testing::HeadlessWorld headless{7};
        auto& piece = headless.Create("piece");
        PieceTween& tween = PieceTween::On(piece);
        int calls = 0;
        bool appendedRan = false;
        float lastProgress = 0;
        tween.Append(0.1f, [&](float progress) {
            lastProgress = progress;
            if (++calls != 3) return;
            // Enough steps to move the list's storage.
            for (int i = 0; i < 16; ++i) tween.AppendInterval(0);
            tween.AppendCallback([&] { appendedRan = true; });
            if (c.kill) tween.Kill();
        });
        headless.RunFrames(12);
        EXPECT_EQ(calls, c.callsOfStep);
        EXPECT_EQ(appendedRan, c.appendedRan);
        EXPECT_EQ(lastProgress == 1.0f, !c.kill);
        EXPECT_FALSE(tween.IsRunning());
    }
}

// Idle pieces' steppers sleep; one woken inside the frame still runs in its creation-order place: an
// earlier piece's step starting a later piece runs it that frame, the reverse waits a frame. Steps
// queued before the piece is first active, or after a kill, still run.
TEST(StepperChains, AWokenStepperRunsInItsPlace) {
    struct Case {
        const char* name;
        bool earlierStartsLater;  // otherwise the later piece starts the earlier one
        int framesLate;           // from the frame of the append to the appended step's first run
    };
    for (const Case& c : {Case{"earlier starts later", true, 0}, Case{"later starts earlier", false, 1}}) {
        SCOPED_TRACE(c.name);
        kestova::testing::HeadlessWorld headless{7};
        auto& earlier = headless.Create("earlier");
        auto& later = headless.Create("later");
        PieceTween& first = PieceTween::On(earlier);
        PieceTween& second = PieceTween::On(later);
        headless.RunFrames(3);  // both asleep by now
        PieceTween& starter = c.earlierStartsLater ? first : second;
        PieceTween& started = c.earlierStartsLater ? second : first;
        int64_t appendedOn = -1, ranOn = -1;
        auto& world = headless.world();
        starter.Append(0.05f, [&](float progress) {
            if (progress < 1 || appendedOn >= 0) return;
            appendedOn = world.time().frameCount;
            started.Append(0.1f, [&](float) {
                if (ranOn < 0) ranOn = world.time().frameCount;
            });
        });
        headless.RunFrames(12);
        ASSERT_GE(appendedOn, 0);
        EXPECT_EQ(ranOn - appendedOn, c.framesLate);
        EXPECT_FALSE(first.IsRunning());
        EXPECT_FALSE(second.IsRunning());
    }
    kestova::testing::HeadlessWorld headless{7};
    auto& hidden = headless.Create("hidden");
    hidden.SetActive(false);
    int hiddenRuns = 0, afterKillRuns = 0;
    PieceTween::On(hidden).Append(0.02f, [&](float) { ++hiddenRuns; });
    headless.RunFrames(3);
    EXPECT_EQ(hiddenRuns, 0);
    hidden.SetActive(true);
    headless.RunFrames(3);
    EXPECT_GT(hiddenRuns, 0);
    PieceTween& tween = PieceTween::On(hidden);
    tween.Append(1, [](float) {});
    tween.Kill();
    tween.Append(0.02f, [&](float) { ++afterKillRuns; });
    headless.RunFrames(3);
    EXPECT_GT(afterKillRuns, 0);
}

}  // namespace
}  // namespace kestova
