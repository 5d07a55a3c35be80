#include <gtest/gtest.h>

#include "TweenTestSupport.h"
#include "engine/core/Log.h"

namespace engine::test {
namespace {

using TweenControlTest = TweenFixture;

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
    Frames(10);
    EXPECT_TRUE(tweens.IsTweening(int64_t{42}));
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
    EXPECT_EQ(tweens.Kill(std::string("Booster_3")), 0);
    EXPECT_EQ(tweens.Kill(std::string("____dialoging")), 1);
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
    const float frozen = child;
    Frames(30);
    EXPECT_EQ(child, frozen);
    EXPECT_EQ(sibling, 1);
    EXPECT_EQ(events, std::vector<std::string>{"sequence"});
}

TEST_F(TweenControlTest, KillingItselfFromItsOwnCallbackIsSafe) {
    float value = 0;
    TweenHandle self;
    self = FloatTo(value, 1, 1).OnUpdate([&self] { self.Kill(); }).OnComplete(Record("complete"));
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
    Frames(1, 0.f);
    EXPECT_EQ(fresh, 0) << "a scaled tween stands still at time scale 0";
    Frames(3);
    EXPECT_EQ(fresh, 1);
    EXPECT_EQ(old, 0);
    EXPECT_TRUE(events.empty());
}

TEST(TweenHandleTest, HandleOutlivingItsManagerIsInert) {
    TweenHandle kept;
    {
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
    for (float& v : values) FloatTo(v, 1, 0.1f).SetEase(Ease::Linear);
    tweens.CreateSequence().AppendInterval(0.1f);
    tweens.CreateSequence().AppendInterval(0.1f);
    EXPECT_TRUE(log.Contains("Tween capacity of 2 tweens reached; growing to 4"));
    EXPECT_TRUE(log.Contains("Tween capacity of 1 sequences reached; growing to 2"));
    EXPECT_EQ(tweens.tweenCapacity(), 4);
    EXPECT_EQ(tweens.sequenceCapacity(), 2);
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
    Frames(1);
    EXPECT_EQ(value, 1);
}

}  // namespace
}  // namespace engine::test
