/*
 * Pins down on which update tweens start, step, loop and end, including zero lengths, delays, time
 * scale and the rounding of summed float steps. Tests run either on the fixture's manager with
 * fixed frames or on a manager made anew for each case, so that no case inherits another's tweens.
 * Many checks stop one step short of an end and then take that step, so finishing a frame early or
 * late fails.
 */
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "TweenTestSupport.h"
#include "engine/tween/Sequence.h"

namespace engine::test {
namespace {

using TweenTimingTest = TweenFixture;

TEST_F(TweenTimingTest, ZeroLengthItemsFireOnTheNextUpdateNeverAtCreation) {
    float value = 0;
    FloatTo(value, 5, 0).OnComplete(Record("tween"));
    tweens.DelayedCall(0, Record("delayed call"));
    tweens.CreateSequence().AppendInterval(0).OnComplete(Record("interval"));
    tweens.CreateSequence().AppendCallback(Record("callback"));
    // Callbacks are chained on after the tween is made, so one that fired during creation would be
    // over before its OnComplete was set.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(value, 0);

    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"tween", "delayed call", "interval", "callback"}));
    EXPECT_EQ(value, 5);
}

TEST_F(TweenTimingTest, TweenCreatedInACallbackStartsOnTheNextUpdate) {
    tweens.DelayedCall(0, [this] {
        events.push_back("first");
        tweens.DelayedCall(0, Record("second"));
    });
    // A call made during an update waits for the next one, even at zero length. Otherwise a call
    // that starts itself again could keep a single update busy forever.
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"first", "second"}));
}

TEST_F(TweenTimingTest, CompletionsInOneUpdateRunInCreationOrder) {
    float a = 0, b = 0, c = 0;
    FloatTo(a, 1, 0.5f).OnComplete(Record("a 0.5 s"));
    FloatTo(b, 1, 0.1f).OnComplete(Record("b 0.1 s"));
    tweens.DelayedCall(0.3f, Record("c call"));
    FloatTo(c, 1, 0.2f).OnComplete(Record("d 0.2 s"));
    // One step of 1 s passes all four ends at once. The events follow the order of creation, not
    // the end times of 0.1, 0.2, 0.3 and 0.5 s.
    tweens.Update(1, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"a 0.5 s", "b 0.1 s", "c call", "d 0.2 s"}));
}

// The update callback follows every step from the start to the end, first-pass steps included, once a
// frame, and sees the value that step applied; a sequence's the same, with the settings on it.
TEST_F(TweenTimingTest, UpdateCallbackFollowsEveryStepWithItsValue) {
    struct Case {
        const char* name;
        float delay;
        int loops;
        bool inSequence;
    };
    for (Case c : {Case{"plain", 0, 1, false}, Case{"delayed", 0.05f, 1, false},
                   Case{"three passes", 0, 3, false}, Case{"sequence", 0, 1, true},
                   Case{"delayed sequence", 0.05f, 1, true}, Case{"sequence of three passes", 0, 3, true}}) {
        TweenManager local;
        float value = 0;
        std::vector<std::pair<int, float>> seen;  // frame, value seen
        // The callbacks capture frame by reference, so the loop below labels what they record;
        // completed stays -1 until the end is reported.
        int frame = 0, completed = -1;
        TweenHandle tween = TweenTo<float>(
            local, [&value] { return value; }, [&value](float v) { value = v; }, 1, 0.1f);
        tween.SetEase(Ease::Linear);
        // Generic because sequences and single tweens have different handle types but take the
        // same settings.
        auto settle = [&](auto&& handle) {
            handle.SetDelay(c.delay)
                .SetLoops(c.loops)
                .OnUpdate([&] { seen.emplace_back(frame, value); })
                .OnComplete([&] { completed = frame; });
        };
        if (c.inSequence) {
            // The delay, loops and callbacks go on the sequence here; the tween inside keeps only
            // its ease.
            settle(local.CreateSequence().Append(tween));
        } else {
            settle(tween);
        }
        std::vector<float> after;
        // Forty frames cover the longest case: three passes of six frames are 18, and a delay of
        // 0.05 s adds only three to a single pass.
        for (frame = 0; frame < 40; ++frame) {
            local.Update(kFrame, kFrame);
            after.push_back(value);
        }
        ASSERT_GE(completed, 0) << c.name;
        // A pass of 0.1 s takes six steps of 1/60 s.
        ASSERT_GE(seen.size(), size_t(6 * c.loops)) << c.name;
        // The last update callback falls on the completing frame itself, so a listener sees the
        // final value too.
        EXPECT_EQ(seen.back().first, completed) << c.name;
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].first, seen.front().first + int(i))
                << c.name << ": one call a frame, none missed";
            EXPECT_EQ(seen[i].second, after[size_t(seen[i].first)]) << c.name << ": frame " << seen[i].first;
        }
        EXPECT_EQ(seen.back().second, 1) << c.name;
    }
}

TEST_F(TweenTimingTest, EndsOnTheExactFrameOfFixedSteps) {
    struct Case {
        float duration;
        int lastFrameBefore;
    };
    // The second number is how many updates still leave the call pending. For example, 0.45 s is
    // 27 frames, so 26 are not enough and the 27th fires it; 0.01 s is less than a frame and ends
    // on the first.
    for (Case c : {Case{0.01f, 0}, Case{0.45f, 26}, Case{0.65f, 38}, Case{1.f, 59}, Case{1.8f, 107}}) {
        TweenManager local;
        bool done = false;
        local.DelayedCall(c.duration, [&done] { done = true; });
        for (int i = 0; i < c.lastFrameBefore; ++i) local.Update(kFrame, kFrame);
        EXPECT_FALSE(done) << c.duration;
        local.Update(kFrame, kFrame);
        EXPECT_TRUE(done) << c.duration;
    }
}

TEST_F(TweenTimingTest, TimeScaleZeroFreezesOnlyScaledTweens) {
    float scaled = 0, unscaled = 0;
    FloatTo(scaled, 1, 1).SetEase(Ease::Linear).OnComplete(Record("scaled"));
    FloatTo(unscaled, 1, 1)
        .SetEase(Ease::Linear)
        .SetUpdate(UpdateType::Unscaled)
        .OnComplete(Record("unscaled"));
    tweens.DelayedCall(0, Record("zero-length scaled"));

    Frames(30, 0.f);
    EXPECT_EQ(scaled, 0);
    EXPECT_NEAR(unscaled, 0.5f, 1e-4f);
    Frames(30, 0.f);
    EXPECT_EQ(events, std::vector<std::string>{"unscaled"});

    Frames(60);
    // The zero-length call obeys the time scale as well: it waits through 60 frozen frames and
    // fires once scaled time moves again, well before the one-second tween ends.
    EXPECT_EQ(events, (std::vector<std::string>{"unscaled", "zero-length scaled", "scaled"}));
    EXPECT_EQ(scaled, 1);
}

TEST_F(TweenTimingTest, DelayHoldsStartValuesUntilTheTweenStarts) {
    float value = 0;
    FloatTo(value, 10, 1).SetEase(Ease::Linear).SetDelay(0.5f).OnStart(Record("start"));
    Frames(15);
    value = 4;  // changed during the delay: the tween must start from here
    Frames(15);
    EXPECT_EQ(events, std::vector<std::string>{"start"});
    Frames(30);
    // Half way from 4 to 10 is 7. A start value read at creation would give 5, half way from 0.
    EXPECT_NEAR(value, 7, 1e-3f);
    Frames(30);
    EXPECT_EQ(value, 10);
}

TEST_F(TweenTimingTest, DefaultEaseIsOutQuadAndSettable) {
    float value = 0;
    FloatTo(value, 1, 1);
    Frames(30);
    // Quadratic ease-out at half time: 1 - (1 - 0.5) * (1 - 0.5) = 0.75.
    EXPECT_NEAR(value, 0.75f, 1e-4f);

    tweens.SetDefaultEase(Ease::Linear);
    float other = 0;
    FloatTo(other, 1, 1);
    Frames(30);
    EXPECT_NEAR(other, 0.5f, 1e-4f);
}

TEST_F(TweenTimingTest, CountedLoopsRestartFromTheStartValue) {
    float value = 0;
    int starts = 0;
    FloatTo(value, 1, 1)
        .SetEase(Ease::Linear)
        .SetLoops(3)
        .OnStart([&starts] { ++starts; })
        .OnComplete(Record("done"));
    Frames(90);
    EXPECT_NEAR(value, 0.5f, 1e-4f);  // half-way through the second pass
    // 90 + 89 = 179 of the 180 frames that three passes take, one short of the end.
    Frames(89);
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
    EXPECT_EQ(value, 1);
    // The start is reported once for the whole tween, not once for each pass.
    EXPECT_EQ(starts, 1);
}

// Summed float steps land a hair short of a pass end (3 x 0.1 < 0.3); the update that reaches it starts
// the next pass.
TEST_F(TweenTimingTest, LoopPassEndsOnTheStepThatReachesIt) {
    struct Case {
        float step;
        float duration;
        int stepsPerPass;
    };
    for (Case c : {Case{0.1f, 0.3f, 3}, Case{0.1f, 0.6f, 6}, Case{0.1f, 1.2f, 12}, Case{kFrame, 0.45f, 27}}) {
        TweenManager local;
        float value = 0;
        TweenTo<float>(
            local, [&value] { return value; }, [&value](float v) { value = v; }, 1, c.duration)
            .SetEase(Ease::Linear)
            .SetLoops(2);
        // Stops one step short of the pass end; with three steps to a pass the value is then 2/3.
        for (int i = 0; i < c.stepsPerPass - 1; ++i) local.Update(c.step, c.step);
        EXPECT_NEAR(value, float(c.stepsPerPass - 1) / float(c.stepsPerPass), 1e-3f) << c.duration;
        // On this step the value reads 0, the start of the second pass, and not the end value 1:
        // only the last pass holds its end.
        local.Update(c.step, c.step);
        EXPECT_NEAR(value, 0, 1e-3f) << c.duration << " should have begun its second pass";
        local.Update(c.step, c.step);
        EXPECT_NEAR(value, 1 / float(c.stepsPerPass), 1e-3f) << c.duration;
    }
}

// Within a millionth of a second of its end a one-pass tween counts as there; further off it plays on.
TEST_F(TweenTimingTest, AStepWithinTheToleranceOfTheEndFinishes) {
    struct Case {
        float step;
        bool finishes;
    };
    // 0.9999996 is 0.4 millionths short of the end and finishes; 0.999998 is two millionths short
    // and does not.
    for (Case c : {Case{0.9999996f, true}, Case{1.f, true}, Case{0.999998f, false}, Case{0.5f, false}}) {
        TweenManager local;
        float value = 0;
        bool done = false;
        TweenTo<float>(
            local, [&value] { return value; }, [&value](float v) { value = v; }, 1, 1.f)
            .SetEase(Ease::Linear)
            .OnComplete([&done] { done = true; });
        local.Update(c.step, c.step);
        EXPECT_EQ(done, c.finishes) << c.step;
        if (c.finishes) {
            // Finishing applies the end value exactly, not the 0.9999996 that the elapsed time
            // alone would give.
            EXPECT_EQ(value, 1.f) << c.step;
        }
    }
}

TEST_F(TweenTimingTest, EndlessLoopsKeepRunningUntilKilled) {
    float value = 0;
    TweenHandle pulse =
        FloatTo(value, 1, 0.5f).SetEase(Ease::Linear).SetLoops(-1).OnComplete(Record("complete"));
    // A tween that loops without end has no total length, so its duration is infinite.
    EXPECT_TRUE(std::isinf(pulse.Duration()));
    // 615 frames are 20 whole passes of 30 frames and half of the next, hence the value of 0.5.
    Frames(60 * 10 + 15);
    EXPECT_TRUE(pulse.IsActive());
    EXPECT_NEAR(value, 0.5f, 1e-3f);
    pulse.Kill();
    EXPECT_FALSE(pulse.IsActive());
    EXPECT_TRUE(events.empty());
}

}  // namespace
}  // namespace engine::test
