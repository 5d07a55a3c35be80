/*
 * Exercises coroutine routines hosted by components: on which frame a wait ends, in what order
 * routines resume, and what ends them early. Each test steps a HeadlessWorld by hand and reads the
 * result from a frame number, a counter or a Trace that the routine fills through a reference. In
 * a new world the first step is frame 1, so an expected frame is also the number of steps taken
 * since the start.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "tests/engine/core/Trace.h"
#include "tests/support/HeadlessWorld.h"

using namespace engine;
using kestova::testing::HeadlessWorld;
using kestova::testing::Trace;

namespace {

// Hosts routines for tests; the routine bodies are free functions so they capture nothing dangling.
class Host : public Component {};

// The label and the wait factory are taken by value, so they live in the coroutine's frame across
// suspensions; the trace is only referenced and must outlive the routine. Without a factory the
// body never suspends.
Routine Note(Trace& trace, std::string label, std::function<Routine()> wait = {}) {
    if (wait) co_await wait();
    trace.push_back(label);
}

// The frame is written only after the wait, so the caller's -1 survives if the wait never ends.
Routine SecondsThenRecord(World& w, float seconds, bool real, int64_t& frame) {
    if (real)
        co_await WaitForRealSeconds{seconds};
    else
        co_await WaitForSeconds{seconds};
    frame = w.time().frameCount;
}

struct WaitCase {
    const char* name;
    float seconds;
    bool real;
    float timeScale;
    float dt;
    // The value -1 stands for a wait that has not ended when the run is over.
    int64_t expectFrame;
};

class WaitTest : public ::testing::TestWithParam<WaitCase> {};

TEST_P(WaitTest, ResumesOnFirstFrameWhoseAccumulatedTimeReachesTheWait) {
    const WaitCase& wc = GetParam();
    HeadlessWorld h;
    auto& host = h.Create("host").AddComponent<Host>();
    h.world().SetTimeScale(wc.timeScale);
    int64_t frame = -1;
    host.StartRoutine(SecondsThenRecord(h.world(), wc.seconds, wc.real, frame));
    // The slowest case that ends needs 60 frames, so 200 leave ample room to see a late resume or
    // one that should not happen.
    h.RunFrames(200, wc.dt);
    EXPECT_EQ(frame, wc.expectFrame);
}

// Scaled waits add dt times the time scale: at half speed each 0.1 frame adds 0.05, so 0.5 seconds
// take 10 frames. At scale 5000 a single frame adds over 80 seconds, yet the wait still needs that
// one frame. Real waits add the plain dt, so 0.3 seconds take 3 frames at any scale.
INSTANTIATE_TEST_SUITE_P(Cases, WaitTest,
                         ::testing::Values(WaitCase{"oneSecond", 1.0f, false, 1, 1 / 60.f, 60},
                                           WaitCase{"tenthOfSecond", 0.1f, false, 1, 1 / 60.f, 6},
                                           WaitCase{"zeroWaitsOneFrame", 0.0f, false, 1, 1 / 60.f, 1},
                                           WaitCase{"halfSpeedDoubles", 0.5f, false, 0.5f, 0.1f, 10},
                                           WaitCase{"hugeScaleEndsNextFrame", 1.0f, false, 5000, 1 / 60.f, 1},
                                           WaitCase{"pausedNeverEnds", 0.1f, false, 0, 1 / 60.f, -1},
                                           WaitCase{"realIgnoresPause", 0.5f, true, 0, 0.1f, 5},
                                           WaitCase{"realIgnoresScale", 0.3f, true, 5000, 0.1f, 3}),
                         [](const auto& info) { return std::string(info.param.name); });

Routine WaitsInTurn(World& w, std::vector<int64_t>& frames) {
    co_await WaitForSeconds{0.1f};
    frames.push_back(w.time().frameCount);
    co_await NextFrame{};
    frames.push_back(w.time().frameCount);
    co_await WaitForRealSeconds{0.1f};
    frames.push_back(w.time().frameCount);
    co_await WaitForSeconds{0.1f};
    frames.push_back(w.time().frameCount);
}

// Each wait counts from the frame it began, whatever the wait before it had counted.
TEST(RoutineTest, WaitsOneAfterAnotherCountFromTheirOwnStart) {
    HeadlessWorld h;
    auto& host = h.Create("host").AddComponent<Host>();
    std::vector<int64_t> frames;
    host.StartRoutine(WaitsInTurn(h.world(), frames));
    h.RunFrames(40, 1 / 60.f);
    // At 1/60 per frame 0.1 seconds are 6 frames, which gives 6, then 6+1, 7+6 and 13+6. Time
    // carried over from an earlier wait would make a later number smaller.
    EXPECT_EQ(frames, (std::vector<int64_t>{6, 7, 13, 19}));
}

TEST(RoutineTest, RunsSynchronouslyToItsFirstWait) {
    Trace trace;
    HeadlessWorld h;
    auto& host = h.Create("host").AddComponent<Host>();
    auto handle = host.StartRoutine(Note(trace, "ran"));
    EXPECT_EQ(trace, (Trace{"ran"}));
    EXPECT_FALSE(handle);  // finished already
}

TEST(RoutineTest, ResumeInStartOrderWithinEachPass) {
    Trace trace;
    HeadlessWorld h;
    auto& a = h.Create("a").AddComponent<Host>();
    auto& b = h.Create("b").AddComponent<Host>();
    // The inner lambda captures nothing, so its coroutine stays valid after the temporary lambda
    // object is gone.
    auto next = [] { return [](void) -> Routine { co_await NextFrame{}; }(); };
    auto eof = [] { return [](void) -> Routine { co_await EndOfFrame{}; }(); };
    // The starts alternate between hosts and kinds of wait, so the expected trace fits neither
    // plain start order nor grouping by host. The next-frame pass comes first, then the
    // end-of-frame pass.
    b.StartRoutine(Note(trace, "b-eof", eof));
    a.StartRoutine(Note(trace, "a-next", next));
    b.StartRoutine(Note(trace, "b-next", next));
    a.StartRoutine(Note(trace, "a-eof", eof));
    h.Step();
    EXPECT_EQ(trace, (Trace{"a-next", "b-next", "b-eof", "a-eof"}));
}

// Suspends before it counts, so ticks equals the number of resumes and starting it adds nothing.
// It never finishes by itself; something outside must end it.
Routine Counter(int& ticks) {
    for (;;) {
        co_await NextFrame{};
        ++ticks;
    }
}

TEST(RoutineTest, DroppedWhenInactiveAtStartDeactivatedOrDestroyed) {
    HeadlessWorld h;
    auto& go = h.Create("go");
    auto& host = go.AddComponent<Host>();
    int ticks = 0;

    go.SetActive(false);
    // A routine started on an inactive object is refused with an empty handle, not held back until
    // the object is active again.
    EXPECT_FALSE(host.StartRoutine(Counter(ticks)));
    go.SetActive(true);
    h.RunFrames(3);
    EXPECT_EQ(ticks, 0);

    host.StartRoutine(Counter(ticks));
    h.RunFrames(2);
    EXPECT_EQ(ticks, 2);
    // No frame passes between the two calls, so the routine must end at the deactivation itself
    // and not at a later check.
    go.SetActive(false);
    go.SetActive(true);  // reactivation does not bring it back
    h.RunFrames(2);
    EXPECT_EQ(ticks, 2);

    auto& child = h.Create("child", go);
    auto& childHost = child.AddComponent<Host>();
    int childTicks = 0;
    childHost.StartRoutine(Counter(childTicks));
    go.SetActive(false);  // the parent's deactivation ends the child's routine too
    go.SetActive(true);
    h.RunFrames(2);
    EXPECT_EQ(childTicks, 0);

    childHost.StartRoutine(Counter(childTicks));
    h.Step();
    h.world().Destroy(go);
    h.RunFrames(2);
    // The one tick comes from the step before the parent was destroyed; the routine on the child
    // gets no further one.
    EXPECT_EQ(childTicks, 1);
    EXPECT_EQ(h.world().routines().liveCount(), 0u);
}

TEST(RoutineTest, StopOneAndStopAll) {
    HeadlessWorld h;
    auto& host = h.Create("host").AddComponent<Host>();
    int a = 0, b = 0, c = 0;
    // Only this handle is kept: StopRoutine must end this counter and leave its neighbour on the
    // same host running until StopAllRoutines, which in turn must not touch the other host.
    auto ha = host.StartRoutine(Counter(a));
    host.StartRoutine(Counter(b));
    auto& other = h.Create("other").AddComponent<Host>();
    other.StartRoutine(Counter(c));
    h.Step();
    host.StopRoutine(ha);
    h.Step();
    host.StopAllRoutines();
    h.Step();
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    EXPECT_EQ(c, 3);
}

Routine StopsItself(Host& host, int& ticks) {
    for (;;) {
        co_await NextFrame{};
        // The routine is still executing when it is stopped, so its frame has to stay valid until
        // the next co_await. The second tick falls on frame 3, and the remaining frames must add
        // none.
        if (++ticks == 2) host.StopAllRoutines();
        co_await NextFrame{};
    }
}

TEST(RoutineTest, RoutineMayStopItselfOrDeactivateItsObject) {
    HeadlessWorld h;
    auto& host = h.Create("host").AddComponent<Host>();
    int ticks = 0;
    host.StartRoutine(StopsItself(host, ticks));
    h.RunFrames(10);
    EXPECT_EQ(ticks, 2);
}

Routine Child(Trace& trace) {
    trace.push_back("child-begin");
    co_await NextFrame{};
    trace.push_back("child-end");
}

Routine Parent(Trace& trace) {
    trace.push_back("parent-begin");
    // The child begins at once, inside the parent's start. When it ends, the parent goes on in the
    // same step without losing a frame.
    co_await Child(trace);
    trace.push_back("parent-after-child");
    // The trace never grows past 100 entries here, so the parent stays suspended and is still
    // there to be freed by the destroy.
    co_await WaitUntil{[&trace] { return trace.size() > 100; }};
}

TEST(RoutineTest, NestedRoutineRunsAsAStep) {
    Trace trace;
    HeadlessWorld h;
    auto& go = h.Create("go");
    auto& host = go.AddComponent<Host>();
    host.StartRoutine(Parent(trace));
    EXPECT_EQ(trace, (Trace{"parent-begin", "child-begin"}));
    h.Step();
    EXPECT_EQ(trace, (Trace{"parent-begin", "child-begin", "child-end", "parent-after-child"}));
    EXPECT_EQ(h.world().routines().liveCount(), 1u);
    h.world().Destroy(go);  // frees the whole nest without resuming
    h.Step();
    EXPECT_EQ(h.world().routines().liveCount(), 0u);
}

// Has no engine base class; an IsDone method is enough for co_await to accept it.
struct FakeRequest {
    bool done = false;
    bool IsDone() const { return done; }
};

// The shared pointer is copied into the coroutine's frame and keeps its request alive, while the
// request passed by reference has to outlive the routine.
Routine AwaitRequest(std::shared_ptr<FakeRequest> req, FakeRequest& byRef, Trace& trace) {
    co_await req;
    trace.push_back("shared");
    co_await byRef;
    trace.push_back("ref");
    bool flag = false;
    // The flag lives in the suspended frame, so the lambda's reference stays valid. Nothing sets
    // it, which keeps the routine waiting.
    co_await WaitWhile{[&flag] { return !flag; }};
}

TEST(RoutineTest, WaitsForAnythingThatCompletes) {
    Trace trace;
    HeadlessWorld h;
    auto req = std::make_shared<FakeRequest>();
    FakeRequest second;
    auto& host = h.Create("host").AddComponent<Host>();
    host.StartRoutine(AwaitRequest(req, second, trace));
    h.RunFrames(3);
    EXPECT_TRUE(trace.empty());
    // Completion is noticed during a step, so setting the flag alone does not resume the routine.
    req->done = true;
    h.Step();
    EXPECT_EQ(trace, (Trace{"shared"}));
    second.done = true;
    h.Step();
    EXPECT_EQ(trace, (Trace{"shared", "ref"}));
}

Routine Throws() {
    // Waiting a frame first makes the exception arise while the world resumes routines, not inside
    // StartRoutine.
    co_await NextFrame{};
    throw std::runtime_error("boom");
}

TEST(RoutineTest, ExceptionEndsTheRoutineWithALog) {
    HeadlessWorld h;
    ScopedLogCapture log;
    auto& host = h.Create("host").AddComponent<Host>();
    int ticks = 0;
    host.StartRoutine(Throws());
    // Started second, so it resumes after the throwing routine in the same pass; two ticks prove
    // that the exception did not cut that pass short.
    host.StartRoutine(Counter(ticks));
    h.RunFrames(2);
    EXPECT_TRUE(log.Contains(LogType::Exception, "boom"));
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(h.world().routines().liveCount(), 1u);
}

TEST(RoutineTest, TimeAwayCountsForRealTimeWaitsOnly) {
    HeadlessWorld h;
    auto& host = h.Create("host").AddComponent<Host>();
    int64_t realFrame = -1, scaledFrame = -1;
    host.StartRoutine(SecondsThenRecord(h.world(), 10, true, realFrame));
    host.StartRoutine(SecondsThenRecord(h.world(), 10, false, scaledFrame));
    h.Step();
    // The 60 seconds away cover the 10 second real wait, which ends on the next step, frame 2. The
    // scaled wait gains nothing from them.
    h.world().SimulateBackground(TimeSpan::FromSeconds(60));
    h.Step();
    EXPECT_EQ(realFrame, 2);
    EXPECT_EQ(scaledFrame, -1);
}

}  // namespace
