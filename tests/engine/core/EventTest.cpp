#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/core/World.h"
#include "tests/engine/core/Trace.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;
using kestova::testing::HeadlessWorld;
using kestova::testing::Marker;

namespace {

TEST(EventTest, ListenersRunInOrderAndSubscriptionsUnsubscribeWhenDropped) {
    Event<int> ev;
    std::vector<std::string> calls;
    auto a = ev.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
    {
        auto b = ev.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
        ev.Invoke(1);
    }
    ev.Invoke(2);
    a.Reset();
    ev.Invoke(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"a1", "b1", "a2"}));
    EXPECT_EQ(ev.listenerCount(), 0u);
}

TEST(EventTest, ChangesDuringDispatchAreSafe) {
    Event<> ev;
    std::vector<std::string> calls;
    Subscription second, added;
    auto first = ev.Subscribe([&] {
        calls.push_back("first");
        second.Reset();  // removes a later listener mid-dispatch
        if (!added.active()) added = ev.Subscribe([&] { calls.push_back("added"); });
    });
    second = ev.Subscribe([&] { calls.push_back("second"); });
    auto self = std::make_unique<Subscription>();
    *self = ev.Subscribe([&] {
        calls.push_back("self");
        self->Reset();  // removes itself
    });
    ev.Invoke();
    ev.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "self", "first", "added"}));
}

TEST(EventTest, SubscriptionOutlivingItsEventIsHarmless) {
    Subscription s;
    {
        Event<> ev;
        s = ev.Subscribe([] {});
    }
    s.Reset();
    EXPECT_FALSE(s.active());
}

TEST(EventTest, OwnedListenerDiesWithItsComponent) {
    HeadlessWorld h;
    Event<int> ev;  // e.g. a singleton's static event that outlives screens
    int calls = 0;
    auto& go = h.Create("screen");
    auto& owner = go.AddComponent<Marker>();
    ev.Subscribe(owner, [&](int v) {
        calls += v;
        EXPECT_TRUE(owner.IsAlive());
    });
    ev.Invoke(1);
    h.world().Destroy(go);
    ev.Invoke(10);  // destroyed this frame: already silent
    h.Step();       // freed
    ev.Invoke(100);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(ev.listenerCount(), 0u);
}

TEST(EventTest, ListenerOnAnInactiveObjectStillRuns) {
    HeadlessWorld h;
    Event<> ev;
    int calls = 0;
    auto& go = h.Create("hidden");
    ev.Subscribe(go.AddComponent<Marker>(), [&] { ++calls; });
    go.SetActive(false);
    ev.Invoke();
    EXPECT_EQ(calls, 1);
}

// A dormant listener keeps its place: woken by an earlier listener it runs in the same call, woken by
// a later one it waits for the next.
TEST(EventTest, DormantListenerIsSkippedAndRunsInItsPlaceOnceWoken) {
    struct Case {
        const char* name;
        // Done to "b" (and "first") by "a", before "b", or by "c", after it; on the first call only.
        std::function<void(Subscription&, Subscription&)> byA, byC;
        bool startDormant;
        std::vector<std::string> expected;  // two calls
    };
    auto wake = [](Subscription& b, Subscription&) { b.SetDormant(false); };
    auto sleep = [](Subscription& b, Subscription&) { b.SetDormant(true); };
    const Case cases[] = {
        {"asleep", {}, {}, true, {"a", "c", "a", "c"}},
        {"woken ahead of it", wake, {}, true, {"a", "b", "c", "a", "b", "c"}},
        {"woken behind it", {}, wake, true, {"a", "c", "a", "b", "c"}},
        {"put to sleep ahead of it", sleep, {}, false, {"a", "c", "a", "c"}},
        {"put to sleep behind it", {}, sleep, false, {"a", "b", "c", "a", "c"}},
        {"woken as an earlier slot leaves",
         [](Subscription& b, Subscription& first) {
             first.Reset();
             b.SetDormant(false);
         },
         {},
         true,
         {"a", "b", "c", "a", "b", "c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> ev;
        std::vector<std::string> calls;
        Subscription first, a, b, cSub;
        bool firstCall = true;
        first = ev.Subscribe([&] { calls.push_back("first"); });
        first.SetDormant(true);
        a = ev.Subscribe([&] {
            calls.push_back("a");
            if (firstCall && c.byA) c.byA(b, first);
        });
        b = ev.Subscribe([&] { calls.push_back("b"); });
        cSub = ev.Subscribe([&] {
            calls.push_back("c");
            if (firstCall && c.byC) c.byC(b, first);
        });
        if (c.startDormant) b.SetDormant(true);
        ev.Invoke();
        firstCall = false;
        ev.Invoke();
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(ev.listenerCount(), first.active() ? 4u : 3u);  // dormant ones are still listening
    }
}

// Only awake listeners are walked; sleeping and waking during a call must not lose the walk's place,
// skip a listener or run one twice.
TEST(EventTest, CallKeepsItsPlaceWhileListenersSleepWakeAndLeave) {
    enum Op { Sleep, Wake, Leave, Add };
    struct Step {
        int by;  // listener that acts, on the first call only
        Op op;
        int on;
    };
    struct Case {
        const char* name;
        std::vector<int> dormant;  // at the start
        std::vector<Step> steps;
        std::vector<int> first, second;  // who ran in each call; 9 is the one added
    };
    const Case cases[] = {
        {"sleeps itself", {}, {{2, Sleep, 2}}, {0, 1, 2, 3, 4, 5}, {0, 1, 3, 4, 5}},
        {"sleeps itself, wakes one behind and one ahead",
         {1, 3},
         {{2, Sleep, 2}, {2, Wake, 3}, {2, Wake, 1}},
         {0, 2, 3, 4, 5},
         {0, 1, 3, 4, 5}},
        {"sleeps the next two", {}, {{1, Sleep, 2}, {1, Sleep, 3}}, {0, 1, 4, 5}, {0, 1, 4, 5}},
        {"wakes ahead, then sleeps it again",
         {4},
         {{1, Wake, 4}, {3, Sleep, 4}},
         {0, 1, 2, 3, 5},
         {0, 1, 2, 3, 5}},
        {"leaves and wakes the last",
         {5},
         {{4, Leave, 4}, {4, Wake, 5}},
         {0, 1, 2, 3, 4, 5},
         {0, 1, 2, 3, 5}},
        {"wakes one that left", {3}, {{0, Leave, 3}, {1, Wake, 3}}, {0, 1, 2, 4, 5}, {0, 1, 2, 4, 5}},
        {"adds one", {}, {{0, Add, 9}}, {0, 1, 2, 3, 4, 5}, {0, 1, 2, 3, 4, 5, 9}},
        {"adds one while the last sleeps",
         {},
         {{3, Add, 9}, {4, Sleep, 5}},
         {0, 1, 2, 3, 4},
         {0, 1, 2, 3, 4, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Event<> ev;
        std::vector<int> calls;
        Subscription subs[6], added;
        bool firstCall = true;
        for (int i = 0; i < 6; ++i) {
            subs[i] = ev.Subscribe([&, i] {
                calls.push_back(i);
                if (!firstCall) return;
                for (const Step& step : c.steps) {
                    if (step.by != i) continue;
                    if (step.op == Sleep) subs[step.on].SetDormant(true);
                    if (step.op == Wake) subs[step.on].SetDormant(false);
                    if (step.op == Leave) subs[step.on].Reset();
                    if (step.op == Add) added = ev.Subscribe([&] { calls.push_back(9); });
                }
            });
        }
        for (int i : c.dormant) subs[i].SetDormant(true);
        ev.Invoke();
        EXPECT_EQ(calls, c.first);
        firstCall = false;
        calls.clear();
        ev.Invoke();
        EXPECT_EQ(calls, c.second);
    }
}

// Listeners leaving between calls, awake or asleep, from either end or the middle, with or without an
// owned listener whose owner died: the rest keep their order and a leaver's function goes at once.
TEST(EventTest, ListenersLeavingBetweenCallsLetGoAtOnceAndTheRestKeepTheirOrder) {
    struct Case {
        const char* name;
        std::vector<int> dormant, leave;
        bool deadOwner;
        std::vector<int> expected;  // who runs after the leaving, once the sleepers are woken
    };
    const Case cases[] = {
        {"the first", {}, {0}, false, {1, 2, 3, 4}},
        {"the last", {}, {4}, false, {0, 1, 2, 3}},
        {"two in the middle", {}, {2, 1}, false, {0, 3, 4}},
        {"a sleeper", {1, 3}, {3}, false, {0, 1, 2, 4}},
        {"a sleeper and the awake one after it", {2}, {2, 3}, false, {0, 1, 4}},
        {"every one", {1}, {4, 0, 3, 1, 2}, false, {}},
        {"beside a listener whose owner died", {2}, {2, 0}, true, {1, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HeadlessWorld h;
        Event<> ev;
        std::vector<int> calls;
        Subscription subs[5];
        std::vector<std::weak_ptr<int>> captured;
        for (int i = 0; i < 5; ++i) {
            auto held = std::make_shared<int>(i);
            captured.push_back(held);
            subs[i] = ev.Subscribe([&calls, held] { calls.push_back(*held); });
        }
        std::weak_ptr<int> ownersCapture;
        if (c.deadOwner) {
            auto& go = h.Create("owner");
            auto held = std::make_shared<int>(9);
            ownersCapture = held;
            ev.Subscribe(go.AddComponent<Marker>(), [&calls, held] { calls.push_back(*held); });
            h.world().Destroy(go);
            h.Step();
        }
        for (int i : c.dormant) subs[i].SetDormant(true);
        for (int i : c.leave) {
            subs[i].Reset();
            EXPECT_TRUE(captured[size_t(i)].expired()) << "listener " << i << " kept past leaving";
        }
        // A sweep takes the dead owner's listener along with the first to leave.
        EXPECT_TRUE(ownersCapture.expired());
        for (int i : c.dormant) subs[i].SetDormant(false);
        ev.Invoke();
        EXPECT_EQ(calls, c.expected);
        EXPECT_EQ(ev.listenerCount(), c.expected.size());
    }
}

TEST(EventTest, DormantListenerIsFoundAfterASweepAndLeavesWithItsSubscription) {
    Subscription outlived;
    {
        Event<> ev;
        std::vector<std::string> calls;
        auto gone = ev.Subscribe([&] { calls.push_back("gone"); });
        auto s = ev.Subscribe([&] { calls.push_back("s"); });
        auto last = ev.Subscribe([&] { calls.push_back("last"); });
        s.SetDormant(true);
        last.SetDormant(true);
        gone.Reset();  // swept at once: the slots move
        s.SetDormant(false);
        ev.Invoke();
        EXPECT_EQ(calls, (std::vector<std::string>{"s"}));
        s.SetDormant(true);
        s.Reset();
        s.SetDormant(false);  // reset: nothing to wake
        ev.Invoke();
        EXPECT_EQ(calls, (std::vector<std::string>{"s"}));
        EXPECT_EQ(ev.listenerCount(), 1u);
        outlived = ev.Subscribe([] {});
    }
    outlived.SetDormant(true);  // its event is gone
    EXPECT_FALSE(outlived.active());
}

}  // namespace
