#include <gtest/gtest.h>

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

}  // namespace
