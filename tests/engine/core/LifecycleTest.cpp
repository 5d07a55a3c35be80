/*
 * Pins down the order in which a world calls component hooks, from Awake to OnDestroy, and what
 * happens when objects are created, disabled, moved or destroyed along the way. Traced components
 * write a line for each hook into a Trace, and the tests step a HeadlessWorld and compare the
 * lines, so an extra, absent or misplaced call shows up. Small components derived from Traced act
 * inside a hook, for example by destroying an object or throwing. Clearing the trace drops the
 * lines of the set-up. The Trace is declared before the world, because tearing the world down
 * still runs hooks that write to it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <stdexcept>

#include "engine/core/Log.h"

#include "engine/core/World.h"
#include "tests/engine/core/Trace.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;
using kestova::testing::HeadlessWorld;
using kestova::testing::Trace;
using kestova::testing::Traced;

namespace {

// Records every stage of a frame, including the plug-in phases and both kinds of routine waits.
class Stager : public Traced {
public:
    using Traced::Traced;
    // The base call records its line first; both routines then run up to their first co_await.
    void Start() override {
        Traced::Start();
        StartRoutine(FrameLoop());
        StartRoutine(EndLoop());
    }
    // Waits before it records, so nothing appears in the frame that starts the routine; from the
    // next frame on its line follows Update.
    Routine FrameLoop() {
        for (;;) {
            co_await NextFrame{};
            Add("routine");
        }
    }
    Routine EndLoop() {
        for (;;) {
            co_await EndOfFrame{};
            Add("endOfFrame");
        }
    }
};

TEST(LifecycleTest, FrameRunsInItsFixedOrder) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("go");
    auto input = h.world().OnPhase(FramePhase::Input, [&] { trace.push_back("input"); });
    auto tweens = h.world().OnPhase(FramePhase::Tweens, [&] { trace.push_back("tweens"); });
    auto draw = h.world().OnPhase(FramePhase::Draw, [&] { trace.push_back("draw"); });
    auto& s = go.AddComponent<Stager>(trace, "s");
    // Awake and OnEnable run inside AddComponent, while Start waits for the next step.
    EXPECT_EQ(trace, (Trace{"s.Awake", "s.OnEnable"}));
    trace.clear();

    h.Step();
    // The routines begin inside Start, so their first frame wait ends next frame; end of frame is this one.
    EXPECT_EQ(trace,
              (Trace{"input", "s.Start", "s.Update", "tweens", "s.LateUpdate", "draw", "s.endOfFrame"}));
    trace.clear();

    h.Step();
    // Called before the trace is compared, which shows that Destroy itself runs no hook.
    h.world().Destroy(go);
    EXPECT_EQ(trace,
              (Trace{"input", "s.Update", "s.routine", "tweens", "s.LateUpdate", "draw", "s.endOfFrame"}));
    trace.clear();
    (void)s;
    h.Step();
    // An object destroyed before the frame gets no Update, LateUpdate or routine turn in it, yet
    // its OnDisable and OnDestroy come only after the draw phase.
    EXPECT_EQ(trace, (Trace{"input", "tweens", "draw", "s.OnDisable", "s.OnDestroy"}));
}

TEST(LifecycleTest, CallbacksRunInCreationOrderAndStartPrecedesFirstUpdate) {
    Trace trace;
    HeadlessWorld h;
    auto& a = h.Create("a");
    auto& b = h.Create("b");
    // The components are added in the opposite order to their objects, which shows that the order
    // of adding components is the one that counts.
    b.AddComponent<Traced>(trace, "b");
    a.AddComponent<Traced>(trace, "a");
    trace.clear();
    h.Step();
    EXPECT_EQ(trace, (Trace{"b.Start", "a.Start", "b.Update", "a.Update", "b.LateUpdate", "a.LateUpdate"}));
}

TEST(LifecycleTest, ComponentStartingLateStillStepsInCreationOrder) {
    Trace trace;
    HeadlessWorld h;
    auto& waiting = h.Create("waiting");
    waiting.SetActive(false);
    // Added first but on an inactive object, so the first step does not start it. Later it still
    // has to run ahead of mid and late, as its place comes from creation and not from starting.
    auto& early = waiting.AddComponent<Traced>(trace, "early");
    auto& running = h.Create("running");
    auto& mid = running.AddComponent<Traced>(trace, "mid");
    running.AddComponent<Traced>(trace, "late");
    h.Step();
    // The hooks of the activation itself run here, before the clear, so the expected trace begins
    // at Start.
    waiting.SetActive(true);
    trace.clear();
    h.Step();
    EXPECT_EQ(trace, (Trace{"early.Start", "early.Update", "mid.Update", "late.Update", "early.LateUpdate",
                            "mid.LateUpdate", "late.LateUpdate"}));

    // Freed newest first: every list forgets both, the older one too.
    h.world().Destroy(mid);
    h.world().Destroy(early);
    h.Step();
    trace.clear();
    h.Step();
    EXPECT_EQ(trace, (Trace{"late.Update", "late.LateUpdate"}));
    EXPECT_EQ(h.world().FindAll<Traced>().size(), 1u);
}

class Spawner : public Traced {
public:
    using Traced::Traced;
    // Must be set before the first step, since Update dereferences it.
    Trace* trace = nullptr;
    void Update() override {
        Traced::Update();
        if (!spawned) {
            spawned = true;
            gameObject().AddComponent<Traced>(*trace, "late");
        }
    }
    bool spawned = false;
};

TEST(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("go");
    auto& s = go.AddComponent<Spawner>(trace, "s");
    s.trace = &trace;
    h.Step();
    trace.clear();
    h.Step();
    // late.Start shows up in this second frame, so it did not run in the frame that added the
    // component. It precedes s.Update because pending starts are done before the updates.
    EXPECT_EQ(trace, (Trace{"late.Start", "s.Update", "late.Update", "s.LateUpdate", "late.LateUpdate"}));
}

TEST(LifecycleTest, InactiveObjectAwakensAtFirstActivation) {
    Trace trace;
    HeadlessWorld h;
    auto& parent = h.Create("parent");
    auto& child = h.Create("child", parent);
    parent.SetActive(false);
    // The child's own flag is untouched; only the combined state follows the parent.
    EXPECT_TRUE(child.activeSelf());
    EXPECT_FALSE(child.activeInHierarchy());
    child.AddComponent<Traced>(trace, "c");
    h.RunFrames(3);
    EXPECT_TRUE(trace.empty());  // never active: no hooks at all

    parent.SetActive(true);
    EXPECT_EQ(trace, (Trace{"c.Awake", "c.OnEnable"}));
    // Switching off and on before the first step repeats OnDisable and OnEnable, but Awake does
    // not run again and Start still runs just once.
    parent.SetActive(false);
    parent.SetActive(true);
    h.Step();
    EXPECT_EQ(trace, (Trace{"c.Awake", "c.OnEnable", "c.OnDisable", "c.OnEnable", "c.Start", "c.Update",
                            "c.LateUpdate"}));
}

TEST(LifecycleTest, NeverActivatedObjectGetsNoDestroyHook) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("go");
    go.SetActive(false);
    go.AddComponent<Traced>(trace, "t");
    // The component's Awake never ran, so it is owed neither OnDisable nor OnDestroy.
    h.world().Destroy(go);
    h.Step();
    EXPECT_TRUE(trace.empty());
}

TEST(LifecycleTest, DisabledComponentSkipsStepsButKeepsItsRoutines) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("go");
    auto& s = go.AddComponent<Stager>(trace, "s");
    h.Step();
    trace.clear();
    s.SetEnabled(false);
    h.Step();
    // Update and LateUpdate are gone from the frame, while both routines take their turns as
    // before.
    EXPECT_EQ(trace, (Trace{"s.OnDisable", "s.routine", "s.endOfFrame"}));
    trace.clear();
    s.SetEnabled(true);
    EXPECT_EQ(trace, (Trace{"s.OnEnable"}));
}

TEST(LifecycleTest, DisabledComponentStartsWhenFirstEnabled) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("go");
    auto& t = go.AddComponent<Traced>(trace, "t");
    // Disabled before any step, so Start is put off but not lost: it runs in the first step after
    // enabling.
    t.SetEnabled(false);
    h.RunFrames(2);
    EXPECT_EQ(trace, (Trace{"t.Awake", "t.OnEnable", "t.OnDisable"}));
    t.SetEnabled(true);
    h.Step();
    EXPECT_EQ(trace, (Trace{"t.Awake", "t.OnEnable", "t.OnDisable", "t.OnEnable", "t.Start", "t.Update",
                            "t.LateUpdate"}));
}

TEST(LifecycleTest, ReparentingUnderAnInactiveParentDeactivates) {
    Trace trace;
    HeadlessWorld h;
    auto& off = h.Create("off");
    off.SetActive(false);
    auto& go = h.Create("go");
    go.AddComponent<Traced>(trace, "t");
    trace.clear();
    // Moving runs the hooks at once, with no step in between: OnDisable here, and OnEnable when
    // nullptr makes go a root again.
    go.transform().SetParent(&off.transform());
    EXPECT_FALSE(go.activeInHierarchy());
    go.transform().SetParent(nullptr);
    EXPECT_TRUE(go.activeInHierarchy());
    EXPECT_EQ(trace, (Trace{"t.OnDisable", "t.OnEnable"}));
}

class SelfDestroyer : public Traced {
public:
    using Traced::Traced;
    void Update() override {
        Traced::Update();
        // Only marks the object; freeing it here would leave the rest of this method working on a
        // deleted this.
        world().Destroy(gameObject());
        // Still usable for the rest of the frame.
        gameObject().SetActive(false);
        Add(gameObject().name());
    }
};

TEST(LifecycleTest, ObjectDestroyingItselfStaysUsableUntilFrameEnd) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("fade");
    go.AddComponent<SelfDestroyer>(trace, "s");
    h.Step();
    // OnDisable follows s.fade, so SetActive(false) on an object already marked does not run it on
    // the spot, and it still runs only once. The marked object gets no LateUpdate.
    EXPECT_EQ(trace, (Trace{"s.Awake", "s.OnEnable", "s.Start", "s.Update", "s.fade", "s.OnDisable",
                            "s.OnDestroy"}));
    EXPECT_EQ(h.world().objectCount(), 0u);
}

class ChainDestroyer : public Traced {
public:
    using Traced::Traced;
    Handle<GameObject> next;
    void OnDestroy() override {
        Traced::OnDestroy();
        if (next) world().Destroy(*next);
    }
};

TEST(LifecycleTest, DestroyHooksThatDestroyMoreAreProcessedInTheSameFrame) {
    Trace trace;
    HeadlessWorld h;
    auto& a = h.Create("a");
    auto& b = h.Create("b");
    a.AddComponent<ChainDestroyer>(trace, "a").next = Handle<GameObject>(b);
    b.AddComponent<Traced>(trace, "b");
    h.Step();
    trace.clear();
    h.world().Destroy(a);
    h.Step();
    // Only a is marked before the step, so b still gets its Update and LateUpdate. The OnDestroy
    // of a then marks b, and the same frame goes on to free it.
    EXPECT_EQ(trace, (Trace{"b.Update", "b.LateUpdate", "a.OnDisable", "a.OnDestroy", "b.OnDisable",
                            "b.OnDestroy"}));
    EXPECT_EQ(h.world().objectCount(), 0u);
}

TEST(LifecycleTest, EachFrameFreesOnlyWhatWasDestroyedSinceTheLast) {
    // A frame's destroy pass reuses the lists of the one before: anything left in them would run its
    // hooks again or be freed twice.
    Trace trace;
    HeadlessWorld h;
    auto& a = h.Create("a");
    auto& b = h.Create("b");
    auto& c = h.Create("c", a);
    auto& d = h.Create("d");
    auto& e = h.Create("e");
    auto& f = h.Create("f");
    a.AddComponent<Traced>(trace, "a");
    b.AddComponent<ChainDestroyer>(trace, "b").next = Handle<GameObject>(f);
    c.AddComponent<Traced>(trace, "c");
    d.AddComponent<Traced>(trace, "d");
    e.AddComponent<Traced>(trace, "e");
    f.AddComponent<Traced>(trace, "f");
    h.Step();
    struct Frame {
        std::vector<GameObject*> destroy;
        Trace destroyed;  // OnDestroy hooks in the order they run
        size_t left;
    };
    // The first row destroys two objects and loses four: a takes its child c along, and b's
    // OnDestroy destroys f, so 6 - 4 = 2 stay. The empty second row would show hooks run again
    // from lists that were not emptied.
    const std::vector<Frame> frames{
        {{&a, &b}, {"a.OnDestroy", "c.OnDestroy", "b.OnDestroy", "f.OnDestroy"}, 2},
        {{}, {}, 2},
        {{&e}, {"e.OnDestroy"}, 1},
        {{&d}, {"d.OnDestroy"}, 0},
    };
    for (size_t i = 0; i < frames.size(); ++i) {
        SCOPED_TRACE(i);
        trace.clear();
        for (GameObject* go : frames[i].destroy) h.world().Destroy(*go);
        h.Step();
        Trace destroyed;
        // The survivors still record their updates, so only the OnDestroy lines are picked out.
        std::copy_if(trace.begin(), trace.end(), std::back_inserter(destroyed),
                     [](const std::string& line) { return line.ends_with(".OnDestroy"); });
        EXPECT_EQ(destroyed, frames[i].destroyed);
        EXPECT_EQ(h.world().objectCount(), frames[i].left);
    }
}

class Farewell : public Component {
public:
    Farewell(Trace& trace, std::string label) : trace_(&trace), label_(std::move(label)) {}
    // Writes on deletion and not in a hook, so the trace shows the order of freeing. The Trace is
    // not owned and has to outlive the component.
    ~Farewell() override { trace_->push_back(label_); }

private:
    Trace* trace_;
    std::string label_;
};

TEST(LifecycleTest, FreedObjectsAreDeletedInCreationOrder) {
    // However many go in one frame and in whatever order they were destroyed, deletion follows creation.
    struct Case {
        const char* name;
        int made;
        std::vector<int> destroy;
        int adopted;  // moved under the last object made, so it goes with it; -1 for none
    };
    // In the second row o9 is destroyed and takes o4 along, so eight go, in the order 0, 1, 2, 4,
    // 5, 7, 8, 9, and two stay. In the third o0 is both destroyed by itself and lost with its
    // parent o5, yet must be deleted once.
    const std::vector<Case> cases{
        {"a few of many", 40, {30, 3, 17}, -1},
        {"most", 10, {8, 0, 5, 2, 7, 1, 9}, 4},
        {"all, the last first", 6, {5, 4, 3, 2, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Trace trace;
        HeadlessWorld h;
        std::vector<GameObject*> made;
        for (int i = 0; i < c.made; ++i) {
            made.push_back(&h.Create("o" + std::to_string(i)));
            made.back()->AddComponent<Farewell>(trace, "o" + std::to_string(i));
        }
        if (c.adopted >= 0) made[size_t(c.adopted)]->transform().SetParent(&made.back()->transform());
        h.Step();
        std::vector<int> gone = c.destroy;
        for (int i : c.destroy) h.world().Destroy(*made[size_t(i)]);
        if (c.adopted >= 0 && std::count(gone.begin(), gone.end(), c.made - 1)) gone.push_back(c.adopted);
        std::sort(gone.begin(), gone.end());
        // unique drops only neighbouring duplicates, so it needs the sort before it; the third
        // case has 0 twice.
        gone.erase(std::unique(gone.begin(), gone.end()), gone.end());
        Trace want;
        for (int i : gone) want.push_back("o" + std::to_string(i));
        h.Step();
        // Compared while the world is alive, because its teardown adds the labels of the objects
        // left.
        EXPECT_EQ(trace, want);
        EXPECT_EQ(h.world().objectCount(), size_t(c.made) - gone.size());
    }
}

class Faulty : public Traced {
public:
    using Traced::Traced;
    void Update() override {
        Traced::Update();
        // Thrown after the base has recorded the call, so the trace shows that Update was reached.
        throw std::runtime_error("bad piece");
    }
};

TEST(LifecycleTest, FailingHookIsLoggedAndTheFrameGoesOn) {
    Trace trace;
    HeadlessWorld h;
    ScopedLogCapture log;
    h.Create("faulty").AddComponent<Faulty>(trace, "f");
    h.Create("fine").AddComponent<Traced>(trace, "t");
    trace.clear();
    h.RunFrames(2);
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "t.LateUpdate"), 2);
    // A throw does not switch the component off: its Update is called again in the second frame.
    EXPECT_EQ(std::count(trace.begin(), trace.end(), "f.Update"), 2);
    // The message names the object, "faulty", and not the trace label f.
    EXPECT_TRUE(log.Contains(LogType::Exception, "Update of \"faulty\" failed: bad piece"));
}

class LeavesADebris : public Traced {
public:
    using Traced::Traced;
    Trace* trace = nullptr;
    void OnDestroy() override {
        Traced::OnDestroy();
        // Created under its own dying object: goes with it, hooks and all.
        world().CreateObject("debris", &transform()).AddComponent<Traced>(*trace, "debris");
        // Created without a parent, so it does not go with the dying object.
        world().CreateObject("smoke");
    }
};

TEST(LifecycleTest, ObjectsCreatedByDestroyHooksUnderTheDyingObjectGoToo) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("go");
    go.AddComponent<LeavesADebris>(trace, "g").trace = &trace;
    h.Step();
    trace.clear();
    h.world().Destroy(go);
    h.Step();
    // No line from debris appears, not even Awake, though its component is a Traced one.
    EXPECT_EQ(trace, (Trace{"g.OnDisable", "g.OnDestroy"}));
    ASSERT_EQ(h.world().roots().size(), 1u);
    EXPECT_EQ(h.world().roots()[0]->name(), "smoke");
    EXPECT_EQ(h.world().objectCount(), 1u);
}

TEST(LifecycleTest, WorldTeardownRunsDestroyHooks) {
    Trace trace;
    {
        HeadlessWorld h;
        h.Create("go").AddComponent<Traced>(trace, "t");
        // AddComponent has run Awake but no step follows, so teardown must run OnDisable and
        // OnDestroy even for a component that never started.
        trace.clear();
    }
    EXPECT_EQ(trace, (Trace{"t.OnDisable", "t.OnDestroy"}));
}

TEST(LifecycleTest, ApplicationEventsAndTimeAway) {
    Trace trace;
    HeadlessWorld h;
    auto s1 = h.world().onPause.Subscribe([&](bool p) { trace.push_back(p ? "pause" : "resume"); });
    auto s2 = h.world().onFocus.Subscribe([&](bool f) { trace.push_back(f ? "focus" : "blur"); });
    auto s3 = h.world().onQuit.Subscribe([&] { trace.push_back("quit"); });
    DateTime before = h.clock().UtcNow();
    h.Step();
    h.world().SimulateBackground(TimeSpan::FromMinutes(30));
    EXPECT_EQ(trace, (Trace{"blur", "pause", "resume", "focus"}));
    EXPECT_EQ(h.clock().UtcNow() - before, TimeSpan::FromMinutes(30));
    // The one step adds kDefaultFixedStep and the 30 minutes add 30 * 60 = 1800 seconds. Time in
    // the background counts only towards realtimeSinceStartup, so unscaledTime below stays at one
    // step.
    EXPECT_DOUBLE_EQ(h.time().realtimeSinceStartup, double(kDefaultFixedStep) + 1800.0);
    EXPECT_DOUBLE_EQ(h.time().unscaledTime, double(kDefaultFixedStep));
    h.world().RaiseQuit();
    EXPECT_TRUE(h.world().quitRequested());
    EXPECT_EQ(trace.back(), "quit");
}

TEST(LifecycleTest, TimeScaleScalesDeltaButNotUnscaledTime) {
    HeadlessWorld h;
    h.world().SetTimeScale(0.5f);
    // Four frames of 0.25 s make 1.0 s unscaled; at scale 0.5 each gives a delta of 0.125 s, 0.5 s
    // in all.
    h.RunFrames(4, 0.25f);
    EXPECT_FLOAT_EQ(h.time().deltaTime, 0.125f);
    EXPECT_DOUBLE_EQ(h.time().time, 0.5);
    EXPECT_DOUBLE_EQ(h.time().unscaledTime, 1.0);
    EXPECT_EQ(h.time().frameCount, 4);
    EXPECT_EQ(h.RunSeconds(1.0), 60);
}

}  // namespace
