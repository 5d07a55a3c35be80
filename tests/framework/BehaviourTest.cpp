/*
 * Checks the component base classes and shared helpers that live on scene time: delayed and
 * looping actions, a polled web routine, singletons, application hooks, focus and screen size
 * listeners, and an object pool. Tests add small local component types to the scene, let time or
 * application events pass, and compare what the callbacks recorded. Two clocks are involved:
 * RunSeconds steps frames, while hw_.clock() and SimulateBackground move the time that pause and
 * focus are measured by.
 */
#include <gtest/gtest.h>

#include "framework/AppActiveHelper.h"
#include "framework/DelayBehaviour.h"
#include "framework/ObjectsHelper.h"
#include "framework/Program.h"
#include "framework/SingletonBehaviour.h"
#include "framework/WindowSizeHelper.h"
#include "tests/framework/SceneTestSupport.h"

namespace kestova {
namespace {

class Waiter : public DelayBehaviour {};
// The type's name is part of the result: an instance made on demand sits on an object called
// "Service".
class Service : public SingletonBehaviour<Service> {};
class Piece : public engine::Component {};

class BehaviourTest : public SceneFixture {};

TEST_F(BehaviourTest, DelayedActionsFollowGameTimeRealTimeAndActivity) {
    auto& go = hw_.Create("W");
    auto& w = go.AddComponent<Waiter>();
    std::vector<std::string> calls;
    // Records game time in tenths of a second. The check below compares the first five characters,
    // so it does not depend on the frame in which the action lands.
    w.DelayDo(engine::WaitForSeconds{2}, [&] { calls.push_back("game@" + std::to_string(int(now() * 10))); });
    w.DelayDo(engine::WaitForRealSeconds{2}, [&] { calls.push_back("real"); });
    w.DelayDo([&] { calls.push_back("eof"); });
    w.DelayDo(engine::WaitForSeconds{1}, nullptr);  // allowed: waits, calls nothing
    // With the time scale at 0 the end-of-frame action and the real-time wait still complete,
    // while the game-time wait makes no progress until the scale is 1 again.
    world().SetTimeScale(0);
    RunSeconds(1.0 / 60);
    EXPECT_EQ(calls, (std::vector<std::string>{"eof"}));
    RunSeconds(2.0);
    EXPECT_EQ(calls, (std::vector<std::string>{"eof", "real"})) << "real time runs while game time stands";
    world().SetTimeScale(1);
    RunSeconds(2.1);
    // Three entries also show that the null action finished its wait without adding anything.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[2].substr(0, 5), "game@");

    // Under an inactive parent the action is dropped for good.
    auto& parent = hw_.Create("Parent");
    auto& child = hw_.Create("Child", parent);
    auto& inner = child.AddComponent<Waiter>();
    // The parent is switched off before DelayDo is called, so neither action starts. Activating it
    // again does not revive them, and 0.5 s would have been ample for the 0.1 s wait.
    parent.SetActive(false);
    int dropped = 0;
    inner.DelayDo([&] { ++dropped; });
    inner.DelayDo(engine::WaitForSeconds{0.1f}, [&] { ++dropped; });
    parent.SetActive(true);
    RunSeconds(0.5);
    EXPECT_EQ(dropped, 0);
}

TEST_F(BehaviourTest, LoopRunsEverySecondUntilDeactivated) {
    auto& go = hw_.Create("W");
    auto& w = go.AddComponent<Waiter>();
    std::vector<int> at;
    // Adding 0.5 before the cast rounds to the nearest second, so a tick a frame early or late
    // still reads as 1, 2 or 3. The first call comes after one second, not at once.
    w.LoopDelayDo([&] { at.push_back(int(now() + 0.5)); });
    RunSeconds(3.05);
    EXPECT_EQ(at, (std::vector<int>{1, 2, 3}));
    go.SetActive(false);
    RunSeconds(2);
    EXPECT_EQ(at.size(), 3u);
}

TEST_F(BehaviourTest, WebRoutineSendsOnlyWhenRun) {
    struct Request {
        std::shared_ptr<int> doneAfter;
        // The counter sits behind a shared pointer, so copies of the request count down together
        // and a const method may change it. Starting from 3, the third poll brings it to 0 and
        // reports done.
        bool IsDone() const { return --*doneAfter <= 0; }
    };
    int sent = 0;
    Request seen{};
    // Building the routine sends nothing, even as time passes. StartRoutine runs it up to its
    // first wait immediately, which is why sent is 1 before another frame is stepped.
    auto routine = DelayBehaviour::StartTamberWeb(
        [&] {
            ++sent;
            return Request{std::make_shared<int>(3)};
        },
        [&](const Request& r) { seen = r; });
    RunSeconds(0.1);
    EXPECT_EQ(sent, 0);
    auto& w = hw_.Create("W").AddComponent<Waiter>();
    w.StartRoutine(std::move(routine));
    EXPECT_EQ(sent, 1);
    RunSeconds(0.2);
    // seen began with a null pointer, so a set one shows that the finished request reached the
    // second callback.
    EXPECT_TRUE(seen.doneAfter);
}

TEST_F(BehaviourTest, SingletonBehaviourFindsCreatesAndForgets) {
    // One placed in the scene is used as it is.
    auto& placed = hw_.Create("FromTemplate").AddComponent<Service>();
    EXPECT_EQ(&Service::Get(), &placed);
    EXPECT_FALSE(placed.gameObject().isPersistent());
    // The id is copied while the component is still alive. Comparing ids instead of addresses also
    // avoids a false match if memory is reused.
    const int placedId = placed.instanceId();
    world().Destroy(placed.gameObject());
    RunSeconds(1.0 / 60);
    // After its object is gone a new one is made, named after the type and persistent.
    auto& made = Service::Get();
    EXPECT_NE(made.instanceId(), placedId);
    EXPECT_EQ(made.gameObject().name(), "Service");
    EXPECT_TRUE(made.gameObject().isPersistent());
    Service::Dispose();
    EXPECT_FALSE(Service::Exists());
    // Resetting the registry and asking Exists must not create an instance, unlike Get.
    SingletonRegistry::ResetAll();
    EXPECT_FALSE(Service::Exists());
}

TEST_F(BehaviourTest, ProgramHooksFollowThePauseChanges) {
    struct App : Program {
        std::vector<std::string> hooks;
        void OnAppStart() override { hooks.push_back("start"); }
        void OnAppResume() override { hooks.push_back("resume"); }
        void OnAppActive(engine::TimeSpan t) override {
            hooks.push_back("active " + std::to_string(int(t.TotalMinutes())));
        }
        void OnAppExit() override { hooks.push_back("exit"); }
    };
    auto& app = hw_.Create("KestovaApp").AddComponent<App>();
    EXPECT_EQ(&Program::Get(), &app) << "the accessor finds the game's application class";
    // "resume" and "active" belong to a change from paused to running. The second RaisePause(true)
    // does not restart the measurement, otherwise the result would be "active 0" instead of
    // "active 90". RaiseFocus adds no hook of its own.
    world().RaisePause(false);  // not paused while not paused: nothing
    world().RaisePause(true);
    hw_.clock().Advance(engine::TimeSpan::FromMinutes(90));
    world().RaisePause(true);
    world().RaiseFocus(true);
    world().RaisePause(false);
    world().SimulateBackground(engine::TimeSpan::FromMinutes(5));
    world().RaiseQuit();
    EXPECT_EQ(app.hooks,
              (std::vector<std::string>{"start", "resume", "active 90", "resume", "active 5", "exit"}));
}

TEST_F(BehaviourTest, FocusListenersAreToldTheTimeAwayOnce) {
    // Fetching the helper before the clock moves fixes the starting point from which the 4 s are
    // measured.
    auto& helper = AppActiveHelper::Get();
    std::vector<float> first, second;
    hw_.clock().Advance(engine::TimeSpan::FromSeconds(4));
    helper.Append([&](float s) { first.push_back(s); });
    helper.Append(nullptr);
    world().RaiseFocus(true);  // no loss before: time since the helper was made
    ASSERT_EQ(first.size(), 1u);
    EXPECT_FLOAT_EQ(first[0], 4.0f);
    world().SimulateBackground(engine::TimeSpan::FromSeconds(30.5));
    EXPECT_EQ(first.size(), 1u) << "one-shot";
    helper.Append([&](float s) { second.push_back(s); });
    // 12.25 has an exact binary form, so the vectors can be compared with plain equality.
    world().SimulateBackground(engine::TimeSpan::FromSeconds(12.25));
    EXPECT_EQ(second, (std::vector<float>{12.25f}));
}

TEST_F(BehaviourTest, ScreenSizeChangeRaisesOnceAFrame) {
    engine::Vec2 size{1080, 1920};
    // The source reads the local by reference, so assigning to size acts as a resize. The helper
    // is fetched after this call and takes 1080 x 1920 as its starting size, hence no change at
    // first.
    WindowSizeHelper::SetScreenSizeSource([&] { return size; });
    auto& helper = WindowSizeHelper::Get();
    int changes = 0;
    auto sub = helper.onChanged.Subscribe([&] { ++changes; });
    RunSeconds(0.1);
    EXPECT_EQ(changes, 0);
    size = {1920, 1080};
    // Several frames see the new size but one change is raised, because it then becomes the size
    // compared against.
    RunSeconds(0.1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(helper.ScreenSize.x, 1920);
}

TEST_F(BehaviourTest, PoolParksOnceAndHandsOutTheLastParked) {
    int made = 0;
    PrefabSource::Install([&](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
        if (name != "Elements/Apple.prefab") return nullptr;
        ++made;
        auto& go = world().CreateObject("Apple(Clone)", parent);
        go.AddComponent<Piece>();
        return &go;
    });
    auto& pool = ObjectsHelper<Piece>::Get();
    EXPECT_EQ(pool._ObjectsHelper->name(), "ObjectsHelper/Piece");
    Piece* a = pool.CreateObject("Elements/Apple.prefab");
    Piece* b = pool.CreateObject("Elements/Apple.prefab");
    ASSERT_TRUE(a && b);
    // The object carries the prefab name instead of "Apple(Clone)", the same string that keys
    // pool.objects.
    EXPECT_EQ(a->gameObject().name(), "Elements/Apple.prefab");
    pool.DestroyObject(a);
    // Returning a parked object again is ignored. Otherwise the list would hold three entries and
    // the same piece could be handed out twice.
    pool.DestroyObject(a);
    pool.DestroyObject(b);
    EXPECT_EQ(pool.objects["Elements/Apple.prefab"].size(), 2u);
    EXPECT_FALSE(a->gameObject().activeSelf());
    EXPECT_EQ(a->transform().parent(), &pool._ObjectsHelper->transform());
    // The list works last in, first out: b was parked after a, so b comes back, active again and
    // without a new prefab being made.
    EXPECT_EQ(pool.CreateObject("Elements/Apple.prefab"), b);
    EXPECT_TRUE(b->gameObject().activeSelf());
    EXPECT_EQ(made, 2);
    // At this point a is parked and b is in use. ClearAll destroys the parked object, so the next
    // request has to go to the source and made rises to 3.
    pool.ClearAll();
    RunSeconds(1.0 / 60);
    EXPECT_NE(pool.CreateObject("Elements/Apple.prefab"), nullptr);
    EXPECT_EQ(made, 3) << "destroyed parked objects are not handed out";
    EXPECT_EQ(pool.CreateObject("Elements/Missing.prefab"), nullptr);
}

}  // namespace
}  // namespace kestova
