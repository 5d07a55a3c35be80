/*
 * Plays sequences frame by frame and checks when their items, callbacks and ends come due. Tests
 * build a sequence through its handle, advance time with Frames, and read the shared events list
 * that the Record callbacks fill. Expected frames are the item times in seconds times 60. Several
 * tests stop one frame before an end and then take one more, so an end that comes early fails as
 * surely as a late one.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>

#include "TweenTestSupport.h"
#include "engine/core/Log.h"

namespace engine::test {
namespace {

using SequenceTest = TweenFixture;

// Frame on which each recorded event first appeared.
class Timeline {
public:
    // Keeps a reference, so the list must outlive the timeline and events recorded later are seen.
    explicit Timeline(std::vector<std::string>& events) : events_(events) {}
    // Call once after each frame: every event not yet read is given this frame number. A name
    // recorded again takes the later frame, so events need names of their own.
    void Note(int frame) {
        while (seen_ < events_.size()) frames_[events_[seen_++]] = frame;
    }
    // An event that never came gives -1, which matches no frame, as the tests count from 1.
    int FrameOf(const std::string& event) const { return frames_.count(event) ? frames_.at(event) : -1; }

private:
    std::vector<std::string>& events_;
    // Index of the first event not yet read; it holds only while the list grows and is not
    // cleared.
    size_t seen_ = 0;
    std::map<std::string, int> frames_;
};

TEST_F(SequenceTest, AppendJoinInsertAndIntervalsPlaceItemsInTime) {
    float x = 0, y = 0, alpha = 0, jump = 0;
    // The pop-in: x 0.25 s with y 0.3 s with alpha 0.2 s, then x 0.1 s with y 0.15 s.
    SequenceHandle pop = tweens.CreateSequence()
                             .Append(FloatTo(x, 1.1f, 0.25f).OnComplete(Record("x1")))
                             .Join(FloatTo(y, 1.1f, 0.3f).OnComplete(Record("y1")))
                             .Join(FloatTo(alpha, 1, 0.2f).OnComplete(Record("alpha")))
                             .Append(FloatTo(x, 1, 0.1f).OnComplete(Record("x2")))
                             .Join(FloatTo(y, 1, 0.15f).OnComplete(Record("y2")))
                             .Insert(0.05f, FloatTo(jump, 1, 0.05f).OnComplete(Record("inserted")))
                             .AppendCallback(Record("callback"))
                             .Join(FloatTo(jump, 2, 0.05f).OnComplete(Record("joined after insert")))
                             .PrependInterval(0.2f)
                             .OnComplete(Record("done"));
    // 0.2 lead-in + 0.3 for the longest item of the first step + 0.15 for the longest of the
    // second. The inserted tween lies within the first step and the callback takes no time, so
    // neither adds length.
    EXPECT_NEAR(pop.Duration(), 0.65, 1e-6);

    Timeline timeline(events);
    // 45 frames are 0.75 s, past the end at 0.65 s, so late events still get a frame.
    for (int frame = 1; frame <= 45; ++frame) {
        Frames(1);
        timeline.Note(frame);
    }
    // Frames of 1/60 s: 0.2 lead-in + item end times.
    EXPECT_EQ(timeline.FrameOf("inserted"), 18);             // 0.2 + 0.05 + 0.05
    EXPECT_EQ(timeline.FrameOf("alpha"), 24);                // 0.2 + 0.2
    EXPECT_EQ(timeline.FrameOf("x1"), 27);                   // 0.2 + 0.25
    EXPECT_EQ(timeline.FrameOf("y1"), 30);                   // 0.2 + 0.3
    EXPECT_EQ(timeline.FrameOf("x2"), 36);                   // second step starts after the longest first one
    // The second step starts at 0.2 + 0.3 = 0.5 s and this tween lasts 0.05 s, so it ends at 0.55
    // s, frame 33. Neither Insert nor AppendCallback moves the point that Join starts from.
    EXPECT_EQ(timeline.FrameOf("joined after insert"), 33);  // starts with x2, the last appended, at 0.7
    EXPECT_EQ(timeline.FrameOf("y2"), 39);
    EXPECT_EQ(timeline.FrameOf("callback"), 39);
    EXPECT_EQ(timeline.FrameOf("done"), 39);
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 1);
}

TEST_F(SequenceTest, CallbacksAndWaitsKeepTheirTimes) {
    // Wait 1 s, then twice (callback, wait 0.2 s, callback, wait 0.2 s): 1.8 s in all.
    SequenceHandle plot = tweens.CreateSequence().AppendInterval(1);
    // The handle goes on extending the same sequence, which is allowed until its first update.
    for (int i = 0; i < 2; ++i) {
        plot.AppendCallback(Record("on " + std::to_string(i)))
            .AppendInterval(0.2f)
            .AppendCallback(Record("off " + std::to_string(i)))
            .AppendInterval(0.2f);
    }
    plot.OnComplete(Record("done"));
    EXPECT_NEAR(plot.Duration(), 1.8, 1e-6);
    Timeline timeline(events);
    for (int frame = 1; frame <= 120; ++frame) {
        Frames(1);
        timeline.Note(frame);
    }
    EXPECT_EQ(timeline.FrameOf("on 0"), 60);
    EXPECT_EQ(timeline.FrameOf("off 0"), 72);
    EXPECT_EQ(timeline.FrameOf("on 1"), 84);
    EXPECT_EQ(timeline.FrameOf("off 1"), 96);
    // The last wait counts though nothing follows it: the end comes 12 frames after the last
    // callback.
    EXPECT_EQ(timeline.FrameOf("done"), 108);
}

TEST_F(SequenceTest, NestedSequencesPlayInsideTheirParent) {
    float a = 0, b = 0;
    SequenceHandle inner =
        tweens.CreateSequence().Append(FloatTo(a, 1, 0.5f)).AppendCallback(Record("inner cb"));
    SequenceHandle outer = tweens.CreateSequence()
                               .AppendInterval(0.5f)
                               .Append(inner)
                               .Append(FloatTo(b, 1, 0.5f))
                               .OnComplete(Record("outer"));
    EXPECT_NEAR(outer.Duration(), 1.5, 1e-6);
    // 0.75 s in, the inner sequence has played 0.25 s of its 0.5 s. Out-quad at one half is 1 -
    // 0.5 * 0.5 = 0.75.
    Frames(45);
    EXPECT_NEAR(a, 0.75f, 1e-4f);  // out-quad half-way through the inner tween
    // Frame 59, one short of the inner callback at 0.5 + 0.5 = 1 s.
    Frames(14);
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"inner cb"});
    Frames(30);
    EXPECT_EQ(events, (std::vector<std::string>{"inner cb", "outer"}));
    EXPECT_EQ(b, 1);
}

TEST_F(SequenceTest, ChildSettingsChangedAfterJoiningMoveEveryEnclosingEnd) {
    float a = 0, b = 0;
    TweenHandle child = FloatTo(a, 1, 0.5f);
    SequenceHandle inner = tweens.CreateSequence().Append(child);
    SequenceHandle outer =
        tweens.CreateSequence().Append(inner).Join(FloatTo(b, 1, 0.25f)).OnComplete(Record("outer"));
    // The two items run side by side, so the longer one, the inner sequence, sets the length.
    EXPECT_NEAR(outer.Duration(), 0.5, 1e-6);
    child.SetDelay(0.25f);
    EXPECT_NEAR(inner.Duration(), 0.75, 1e-6);
    EXPECT_NEAR(outer.Duration(), 0.75, 1e-6);
    // The child's delay is spent once, not on each of its loops: 0.25 + 2 * 0.5 = 1.25 s.
    child.SetLoops(2);
    EXPECT_NEAR(outer.Duration(), 1.25, 1e-6);
    // A delay on the nested sequence itself also pushes out the parent's end, to 0.25 + 1.25 = 1.5
    // s, or 90 frames.
    inner.SetDelay(0.25f);
    EXPECT_NEAR(outer.Duration(), 1.5, 1e-6);
    Frames(89);
    EXPECT_TRUE(events.empty());
    Frames(1);
    EXPECT_EQ(events, std::vector<std::string>{"outer"});
    EXPECT_EQ(a, 1);
}

// Settings changed while the tweens play, on the update before the old end: the end follows the change.
TEST_F(SequenceTest, SettingsChangedWhilePlayingMoveTheEnd) {
    struct Case {
        const char* name;
        std::function<void(TweenHandle& child, TweenHandle& top)> change;
        // New end less the 29 frames already played. For "both", each pass of the sequence repeats
        // the child's delay: 2 * (0.25 + 0.5) = 1.5 s, so 90 - 29 = 61.
        int framesToEnd;  // from the change
    };
    const Case cases[] = {
        // The child's 0.5 s gains 0.25 s of delay, so the sequence holding it runs 0.25 s longer.
        {"child delay", [](TweenHandle& child, TweenHandle&) { child.SetDelay(0.25f); }, 16},
        {"child loops", [](TweenHandle& child, TweenHandle&) { child.SetLoops(2); }, 31},
        {"sequence loops", [](TweenHandle&, TweenHandle& top) { top.SetLoops(2); }, 31},
        {"both",
         [](TweenHandle& child, TweenHandle& top) {
             top.SetLoops(2);
             child.SetDelay(0.25f);
         },
         61},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        float value = 0;
        TweenHandle child = FloatTo(value, 1, 0.5f);
        TweenHandle top = tweens.CreateSequence().Append(child).OnComplete(Record("done"));
        // The old end is at frame 30.
        Frames(29);
        c.change(child, top);
        Frames(c.framesToEnd - 1);
        EXPECT_TRUE(events.empty());
        Frames(1);
        EXPECT_EQ(events, std::vector<std::string>{"done"});
        // The tweens write to a local of this pass, so none may run on into the next case.
        tweens.KillAll();
    }
}

TEST_F(SequenceTest, ReusedRecordsStartEmpty) {
    float first = 0, second = 0;
    int firstCalls = 0;
    tweens.CreateSequence()
        .AppendInterval(0.1f)
        .Append(tweens.CreateSequence().Append(FloatTo(first, 1, 0.2f)))
        .AppendCallback([&firstCalls] { ++firstCalls; })
        .SetLoops(2)
        .OnComplete(Record("first"));
    // Two passes of 0.1 + 0.2 s make 0.6 s, which finishes both sequences and the tween.
    Frames(36);
    EXPECT_EQ(events, std::vector<std::string>{"first"});
    EXPECT_EQ(firstCalls, 2);

    // The records of the finished ones come back; nothing of theirs may stay in them.
    SequenceHandle next =
        tweens.CreateSequence().Append(FloatTo(second, 1, 0.05f)).OnComplete(Record("next"));
    SequenceHandle empty = tweens.CreateSequence().OnComplete(Record("empty"));
    EXPECT_NEAR(next.Duration(), 0.05, 1e-6);
    EXPECT_NEAR(empty.Duration(), 0, 1e-6);
    // Only the two new sequences count; finished ones are no longer included.
    EXPECT_EQ(tweens.sequenceCount(), 2);
    EXPECT_EQ(tweens.tweenCount(), 1);
    Frames(3);
    // The empty sequence has no length and ends on the first update, ahead of "next", which needs
    // three frames.
    EXPECT_EQ(events, (std::vector<std::string>{"first", "empty", "next"}));
    // A callback or child left in a reused record would raise this count or move the first value
    // again.
    EXPECT_EQ(firstCalls, 2);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST_F(SequenceTest, EndlessSequenceRestartsAndCallsBackEachPass) {
    float scale = 1;
    int ticks = 0;
    tweens.CreateSequence()
        .Append(FloatTo(scale, 1.05f, 0.1f))
        .Append(FloatTo(scale, 0.95f, 0.1f))
        .Append(FloatTo(scale, 1, 0.1f))
        .AppendCallback([&ticks] { ++ticks; })
        .SetLoops(-1);
    // A pass is 0.3 s, or 18 frames; the 6 extra frames play just the first step of the fourth
    // pass.
    Frames(6 + 18 * 3);  // three and a third passes
    EXPECT_EQ(ticks, 3);
    EXPECT_NEAR(scale, 1.05f, 1e-4f);  // the first step restarted from 1 and reached its end

    // A huge step (a high time scale) still plays every pass it crosses.
    tweens.Update(3.f, 3.f);
    EXPECT_EQ(ticks, 13);
}

TEST_F(SequenceTest, CountedSequenceLoopsEndOnce) {
    float value = 0;
    tweens.CreateSequence()
        .Append(FloatTo(value, 1, 0.5f))
        .AppendCallback(Record("pass"))
        .SetLoops(3)
        .OnComplete(Record("done"));
    // Passes end at frames 30, 60 and 90. On the last one the pass callback runs before the
    // completion callback.
    Frames(89);
    EXPECT_EQ(events, (std::vector<std::string>{"pass", "pass"}));
    Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"pass", "pass", "pass", "done"}));
}

TEST_F(SequenceTest, SequenceEaseShapesItsTimeline) {
    float value = 0;
    // The child is linear so that only the sequence's ease shows: half-way, in-quad puts the
    // timeline at 0.25. With the default out-quad the child would read 0.4375 there.
    tweens.CreateSequence().Append(FloatTo(value, 1, 1).SetEase(Ease::Linear)).SetEase(Ease::InQuad);
    Frames(30);
    EXPECT_NEAR(value, 0.25f, 1e-4f);
}

TEST_F(SequenceTest, RefusesItemsThatCannotBeNested) {
    ScopedLogCapture log;
    float value = 0;
    TweenHandle running = FloatTo(value, 1, 1);
    // One update starts the tween, which is what makes it refuse nesting below.
    Frames(1);
    SequenceHandle sequence = tweens.CreateSequence();
    sequence.Append(running);
    EXPECT_TRUE(log.Contains("the tween has already started"));
    sequence.Append(sequence);
    EXPECT_TRUE(log.Contains("a sequence cannot contain itself"));
    TweenHandle nested = FloatTo(value, 2, 1);
    sequence.Append(nested);
    tweens.CreateSequence().Append(nested);
    EXPECT_TRUE(log.Contains("already inside a sequence"));
    // An item without an end would leave no time at which the sequence could finish.
    tweens.CreateSequence().Append(FloatTo(value, 1, 1).SetLoops(-1));
    EXPECT_TRUE(log.Contains("cannot loop forever"));
    nested.Kill();
    EXPECT_TRUE(log.Contains("controlled through its sequence"));
    // A refused tween is left as it was and plays on by itself.
    EXPECT_TRUE(running.IsActive());
    // Only the nested 1 s tween was taken in; the refused items added no length.
    EXPECT_NEAR(sequence.Duration(), 1, 1e-6);
    // This update starts the sequence, after which nothing more can be added.
    Frames(1);
    sequence.AppendCallback([] { FAIL() << "callback added to a started sequence"; });
    EXPECT_TRUE(log.Contains("the sequence is nested or has already started"));
    // Two seconds run past the 1 s end, so the refused callback would have fired and failed the
    // test had it been kept.
    Frames(120);
}

}  // namespace
}  // namespace engine::test
