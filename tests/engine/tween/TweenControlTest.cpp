/*
 * Exercises how tweens are stopped, finished and recycled, through handles, ids, targets and the
 * manager itself. Most tests start tweens on the fixture's manager, step it by fixed frames and
 * compare the recorded events in order, so an unexpected callback fails just as a missing one
 * does. The reuse tests first give records and slots back with a kill and an update, then start
 * new tweens and check that nothing of the old ones reaches them.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <memory>

#include "TweenTestSupport.h"
#include "engine/core/Log.h"

namespace engine::test {
namespace {

using TweenControlTest = TweenFixture;

// A target whose death is a plain flag. The check handed to the tween captures this, so the object
// must stay at its address for as long as the manager may ask about it.
struct FakeObject {
    int64_t id;
    bool alive = true;
    TweenTarget target() {
        return TweenTarget{id, [this] { return alive; }};
    }
};

TEST_F(TweenControlTest, KillWithAndWithoutCompleting) {
    float kept = 0, completed = 0;
    TweenHandle a =
        FloatTo(kept, 1, 1).SetEase(Ease::Linear).OnComplete(Record("a complete")).OnKill(Record("a kill"));
    TweenHandle b = FloatTo(completed, 1, 1).OnComplete(Record("b complete")).OnKill(Record("b kill"));
    Frames(30);
    a.Kill();
    b.Kill(true);
    // Kill(true) finishes the tween before killing it, so b reports complete and then kill. The
    // plain kill of a reports the kill alone and leaves its value half way.
    EXPECT_EQ(events, (std::vector<std::string>{"a kill", "b complete", "b kill"}));
    EXPECT_NEAR(kept, 0.5f, 1e-4f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(a.IsActive());
    a.SetLoops(3).Kill(true);  // a dead handle is inert
    Frames(60);
    EXPECT_NEAR(kept, 0.5f, 1e-4f);
    EXPECT_EQ(events.size(), 3u);
}

TEST_F(TweenControlTest, CompleteByIdRunsCallbacksBeforeReturningAndSparesTweensItStarts) {
    float value = 0;
    tweens.CreateSequence()
        .Append(FloatTo(value, 3, 1))
        .AppendCallback(Record("pending callback"))
        .AppendInterval(2)
        .SetId(TweenId{int64_t{42}})
        .OnComplete([this, &value] {
            events.push_back("complete");
            FloatTo(value, 0, 1).SetId(int64_t{42});  // the next effect on the same screen
        });
    // The sequence lasts 3 s, or 180 frames, and only 10 have run. The callback at 1 s and the
    // completion are both still ahead, so Complete has to run them inside its own call.
    Frames(10);
    EXPECT_TRUE(tweens.IsTweening(int64_t{42}));
    // The completion callback starts another tween with id 42 during this call. It is neither
    // counted nor finished: the result is 1, the value stays 3 and the id is still in use
    // afterwards.
    EXPECT_EQ(tweens.Complete(int64_t{42}), 1);
    EXPECT_EQ(events, (std::vector<std::string>{"pending callback", "complete"}));
    EXPECT_EQ(value, 3);
    EXPECT_TRUE(tweens.IsTweening(int64_t{42}));
    EXPECT_FALSE(tweens.IsTweening(int64_t{7}));
}

TEST_F(TweenControlTest, StringIdsAndTargetsSelectWhatToStop) {
    FakeObject piece{.id = 11};
    FakeObject other{.id = 12};
    float v1 = 0, v2 = 0, v3 = 0;
    FloatTo(v1, 1, 1).SetId(std::string("____dialoging")).OnKill(Record("dialog"));
    FloatTo(v2, 1, 1).SetTarget(piece.target()).OnComplete(Record("piece complete"));
    FloatTo(v3, 1, 1).SetTarget(other.target()).OnKill(Record("other"));

    EXPECT_TRUE(tweens.IsTweening(std::string("____dialoging")));
    EXPECT_TRUE(tweens.IsTweeningTarget(11));
    // An id that no tween carries is no error; the count is simply 0.
    EXPECT_EQ(tweens.Kill(std::string("Booster_3")), 0);
    EXPECT_EQ(tweens.Kill(std::string("____dialoging")), 1);
    // The number alone selects the target, so the tween aimed at object 12 is left running.
    EXPECT_EQ(tweens.CompleteTarget(11), 1);
    EXPECT_EQ(v2, 1);
    EXPECT_EQ(events, (std::vector<std::string>{"dialog", "piece complete"}));
    EXPECT_FALSE(tweens.IsTweeningTarget(11));
    EXPECT_TRUE(tweens.IsTweeningTarget(12));
    EXPECT_FALSE(tweens.IsTweening(TweenId{}));  // "no id" never matches
}

TEST_F(TweenControlTest, DestroyedTargetKillsItsTweensWithoutCallbacks) {
    FakeObject piece{.id = 5};
    float value = 0;
    TweenHandle fall = TweenTo<float>(
        tweens, [&value] { return value; },
        [&value, &piece](float v) {
            ASSERT_TRUE(piece.alive) << "setter ran on a dead target";
            value = v;
        },
        1.f, 1.f);
    fall.SetTarget(piece.target()).OnComplete(Record("complete")).OnKill(Record("kill")).OnUpdate([] {});
    Frames(10);
    // The flag changes between updates, so the next update must ask the target before it calls the
    // setter. The tween then ends without its complete or kill callback, unlike one stopped by
    // Kill.
    piece.alive = false;
    Frames(100);
    EXPECT_FALSE(fall.IsActive());
    EXPECT_FALSE(tweens.IsTweeningTarget(5));
    EXPECT_TRUE(events.empty());
}

TEST_F(TweenControlTest, DeadChildStaysSilentWhileItsSequencePlaysOn) {
    FakeObject piece{.id = 8};
    float child = 0, sibling = 0;
    tweens.CreateSequence()
        .Append(FloatTo(child, 1, 0.5f).SetTarget(piece.target()).OnComplete(Record("child")))
        .Join(FloatTo(sibling, 1, 0.5f))
        .OnComplete(Record("sequence"));
    Frames(5);
    piece.alive = false;
    // Five of the child's 30 frames have run, so it stands part way. From here its setter and
    // callback drop out, while the sequence keeps its full length, moves the sibling and
    // completes.
    const float frozen = child;
    Frames(30);
    EXPECT_EQ(child, frozen);
    EXPECT_EQ(sibling, 1);
    EXPECT_EQ(events, std::vector<std::string>{"sequence"});
}

TEST_F(TweenControlTest, KillingItselfFromItsOwnCallbackIsSafe) {
    float value = 0;
    TweenHandle self;
    // The callback captures self by reference and first runs in an update, after this assignment
    // has filled the handle in.
    self = FloatTo(value, 1, 1).OnUpdate([&self] { self.Kill(); }).OnComplete(Record("complete"));
    // KillAll is called while the manager is stepping this very sequence. The sequence must stop
    // there, without going on to its second callback.
    TweenHandle sequence = tweens.CreateSequence()
                               .AppendCallback([this] { tweens.KillAll(); })
                               .AppendCallback(Record("after kill all"));
    Frames(3);
    EXPECT_FALSE(self.IsActive());
    EXPECT_FALSE(sequence.IsActive());
    EXPECT_TRUE(events.empty());
}

// Finished and killed tweens give their records back; a new tween in one keeps nothing of the old.
TEST_F(TweenControlTest, ReusedTweenRecordsStartClean) {
    FakeObject object{7};
    float old = 0, fresh = 0;
    // Id, target, delay, loops, update type and callbacks all differ from what the next tween
    // uses, so any setting that survived in the record would show up below.
    FloatTo(old, 1, 0.05f)
        .SetId(std::string("old"))
        .SetTarget(object.target())
        .SetDelay(0.5f)
        .SetLoops(3)
        .SetUpdate(UpdateType::Unscaled)
        .OnStart(Record("old start"))
        .OnUpdate(Record("old update"))
        .OnComplete(Record("old complete"))
        .OnKill(Record("old kill"));
    tweens.Kill(std::string("old"));
    Frames(1);  // the record goes back to the pool
    events.clear();

    TweenHandle next = FloatTo(fresh, 1, 0.05f).SetEase(Ease::Linear);
    EXPECT_FALSE(tweens.IsTweening(std::string("old")));
    EXPECT_FALSE(tweens.IsTweeningTarget(object.id));
    EXPECT_NEAR(next.Duration(), 0.05, 1e-6);
    object.alive = false;  // the old target's death must not reach the new tween
    // The scaled delta is 0 here while the unscaled one is a whole frame, so a leftover Unscaled
    // setting would move the value.
    Frames(1, 0.f);
    EXPECT_EQ(fresh, 0) << "a scaled tween stands still at time scale 0";
    // 0.05 s is three frames. A leftover delay or loop count would keep the value from standing at
    // 1 after them.
    Frames(3);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(old, 0);
    EXPECT_TRUE(events.empty());
}

// Handles find their tween through a slot that later tweens reuse: an old handle, top level or nested,
// must never reach the tween that took its slot.
TEST_F(TweenControlTest, HandlesOfGoneTweensNeverReachTheirSuccessors) {
    float a = 0, b = 0, c = 0;
    TweenHandle single = FloatTo(a, 1, 1);
    SequenceHandle sequence = tweens.CreateSequence();
    TweenHandle child = FloatTo(b, 1, 1);
    sequence.Append(child);
    single.Kill();
    sequence.Kill();
    Frames(1);  // records and slots go back for reuse

    // Eight tweens, a sequence among them, follow the three that were given up, which is enough to
    // take over the freed slots.
    std::vector<TweenHandle> fresh;
    std::vector<float> values(6, 0.f);
    for (float& v : values) fresh.push_back(FloatTo(v, 1, 0.5f).SetEase(Ease::Linear));
    fresh.push_back(tweens.CreateSequence());
    fresh.push_back(FloatTo(c, 1, 0.5f));
    for (const TweenHandle& old : {single, child}) {
        EXPECT_FALSE(old.IsActive());
        EXPECT_EQ(old.Duration(), 0);
    }
    EXPECT_FALSE(sequence.IsActive());
    // Every call through an old handle is a no-op for the new tweens.
    TweenHandle(single).SetEase(Ease::InBack).SetDelay(5).Kill();
    TweenHandle(child).SetLoops(3).Complete();
    sequence.AppendInterval(9).Kill();
    for (const TweenHandle& h : fresh) EXPECT_TRUE(h.IsActive());
    // Thirty frames are the 0.5 s these tweens last. A delay, extra loops or a kill that leaked in
    // through an old handle would leave a value short of 1.
    Frames(30);
    for (float v : values) EXPECT_EQ(v, 1.f);
    EXPECT_EQ(c, 1.f);
    EXPECT_EQ(a, 0.f);
    EXPECT_EQ(b, 0.f);
}

// Counts its own making and freeing; Pad makes it fit in a tween's record or not.
struct ActionCounts {
    int made = 0;
    int freed = 0;
};
template <std::size_t Pad>
class CountedAction : public TweenAction {
public:
    CountedAction(ActionCounts& counts, float& value) : counts_(counts), value_(value) { ++counts_.made; }
    ~CountedAction() override { ++counts_.freed; }
    // The padding is zero-initialised, so adding its first byte leaves the eased value unchanged.
    void Apply(float eased) override { value_ = eased + static_cast<float>(pad_[0]); }

private:
    // Held by reference because the counts are read after the action itself has been freed.
    ActionCounts& counts_;
    float& value_;
    std::array<unsigned char, Pad> pad_{};
};

// An action made in a pooled record is freed once, when its tween is retired, and the record's next
// tween drives only its own action; the same holds for actions too big for the record.
template <std::size_t Pad>
void CheckActionLifetimeAcrossReuse(bool expectInPlace) {
    {
        // The slot is tried by itself first: three actions are made in it and each is freed once,
        // by the next Emplace, by Adopt and by Reset.
        ActionSlot slot;
        ActionCounts counts;
        float value = 0;
        slot.Emplace<CountedAction<Pad>>(counts, value);
        EXPECT_EQ(slot.inPlace(), expectInPlace);
        slot.Emplace<CountedAction<Pad>>(counts, value);
        EXPECT_EQ(counts.freed, 1) << "making a second action frees the first";
        slot.Adopt(std::make_unique<CountedAction<Pad>>(counts, value));
        EXPECT_FALSE(slot.inPlace());
        EXPECT_EQ(counts.freed, 2) << "handing one over frees the one held";
        slot.Reset();
        slot.Reset();
        EXPECT_EQ(counts.freed, 3) << "a second reset finds nothing to free";
        EXPECT_EQ(slot.get(), nullptr);
    }
    TweenManager tweens;
    // Declared after the manager and so destroyed before it. Action destructors write to these
    // counters, so each action has to be freed before the function ends.
    ActionCounts first, second, live;
    float a = 0, b = 0, c = 0;
    tweens.Emplace<CountedAction<Pad>>(2 * kFrame, first, a).SetEase(Ease::Linear);
    // The tween is two frames long; the third update leaves room for its retirement.
    for (int i = 0; i < 3; ++i) tweens.Update(kFrame, kFrame);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(first.freed, 1) << "retired with its tween";
    tweens.Emplace<CountedAction<Pad>>(2 * kFrame, second, b).SetEase(Ease::Linear);
    tweens.Update(kFrame, kFrame);
    // One frame of two, with a linear ease, gives 0.5.
    EXPECT_FLOAT_EQ(b, 0.5f);
    EXPECT_EQ(a, 1) << "the record's old action must not run again";
    EXPECT_EQ(first.freed, 1);
    EXPECT_EQ(second.freed, 0);
    tweens.Emplace<CountedAction<Pad>>(1, live, c).SetId(std::string("live"));
    tweens.Kill(std::string("live"));
    EXPECT_EQ(live.freed, 1) << "a kill outside an update frees at once";
    tweens.Emplace<CountedAction<Pad>>(1, live, c);
    // This also ends the second tween, which was only half way, so its action is freed here or in
    // the update that follows, and only once.
    tweens.KillAll();
    tweens.Update(kFrame, kFrame);
    EXPECT_EQ(second.freed, 1);
    EXPECT_EQ(live.made, 2);
    EXPECT_EQ(live.freed, 2);
}

TEST(TweenActionTest, ActionsInPooledRecordsAreFreedOnceAndNeverRunAgain) {
    {
        SCOPED_TRACE("fits in the record");
        CheckActionLifetimeAcrossReuse<8>(true);
    }
    {
        SCOPED_TRACE("too big for the record");
        // The padding alone takes kInlineSize bytes; the two references make the object larger
        // than that.
        CheckActionLifetimeAcrossReuse<ActionSlot::kInlineSize>(false);
    }
}

TEST(TweenHandleTest, HandleOutlivingItsManagerIsInert) {
    TweenHandle kept;
    {
        // The manager dies at the end of this scope with the call still pending. Its destruction
        // must not run the call, and the handle must notice that the manager is gone.
        TweenManager shortLived;
        kept = shortLived.DelayedCall(1, [] { FAIL() << "ran after its manager died"; });
        EXPECT_TRUE(kept.IsActive());
    }
    EXPECT_FALSE(kept.IsActive());
    kept.SetLoops(2).Complete();
    EXPECT_EQ(kept.Duration(), 0);
}

TEST_F(TweenControlTest, CapacityGrowsWithAWarning) {
    tweens.SetCapacity(2, 1);
    ScopedLogCapture log;
    float values[3] = {};
    // Three tweens against room for 2 and two sequences against room for 1 each pass their limit
    // once, and the capacity doubles to 4 and to 2. Tweens already running must survive the
    // growth, as the end values show.
    for (float& v : values) FloatTo(v, 1, 0.1f).SetEase(Ease::Linear);
    tweens.CreateSequence().AppendInterval(0.1f);
    tweens.CreateSequence().AppendInterval(0.1f);
    EXPECT_TRUE(log.Contains("Tween capacity of 2 tweens reached; growing to 4"));
    EXPECT_TRUE(log.Contains("Tween capacity of 1 sequences reached; growing to 2"));
    EXPECT_EQ(tweens.tweenCapacity(), 4);
    EXPECT_EQ(tweens.sequenceCapacity(), 2);
    // Sequences and their intervals have a count of their own and do not add to this one.
    EXPECT_EQ(tweens.tweenCount(), 3);
    Frames(6);
    for (float v : values) EXPECT_EQ(v, 1);
    EXPECT_EQ(tweens.tweenCount(), 0);
    EXPECT_EQ(tweens.sequenceCount(), 0);
}

TEST_F(TweenControlTest, BadSettingsAreLoggedAndReplacedBySafeValues) {
    ScopedLogCapture log;
    float value = 0;
    TweenHandle tween = FloatTo(value, 1, -2).SetLoops(0).SetDelay(-1);
    tweens.SetCapacity(0, 10);
    EXPECT_TRUE(log.Contains("duration must not be negative"));
    EXPECT_TRUE(log.Contains("loops must be -1"));
    EXPECT_TRUE(log.Contains("delay must not be negative"));
    EXPECT_TRUE(log.Contains("capacity must be positive"));
    EXPECT_EQ(tween.Duration(), 0);
    // With the duration and delay taken as 0, the tween is zero-length and a single update brings
    // it to its end value.
    Frames(1);
    EXPECT_EQ(value, 1);
}

}  // namespace
}  // namespace engine::test
