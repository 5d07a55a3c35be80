#include <gtest/gtest.h>

#include <functional>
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
