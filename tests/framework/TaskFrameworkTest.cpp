/*
 * Checks two ways of ordering asynchronous work. Tasks in the world are children of a named group
 * object, which starts the next one when the running one reports a result through Invoke; separate
 * groups don't wait for each other. Queue helpers need no world: they hold stages of steps, and a
 * stage begins once every step of the previous one has called its done callback. The tests keep
 * those results and callbacks in their own hands, so they can look at the state between any two
 * completions.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "framework/NormalTask.h"
#include "framework/SingletonRegistry.h"
#include "framework/TaskQueueHelper.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

// A task that only records when it starts; the test reports its results.
class ProbeTask : public NormalTask<std::optional<int>> {
public:
    std::vector<std::string>* started = nullptr;
    int startFrame = -1;
    void RunTask() override {
        // Only a Ready task may start, so a repeated call neither records the name twice nor
        // overwrites startFrame.
        if (State != TaskState::Ready) return;
        State = TaskState::Running;
        startFrame = int(world().time().frameCount);
        if (started) started->push_back(gameObject().name());
    }
};

class TaskFrameworkTest : public ::testing::Test {
protected:
    void TearDown() override { SingletonRegistry::ResetAll(); }

    // Tasks queue in the order of these calls, because each new object is added under the group's
    // object.
    ProbeTask& MakeTask(const std::string& group, const std::string& name) {
        auto& parent = BaseTask::FindGroup(w.world(), group);
        auto& task = w.Create(name, parent).AddComponent<ProbeTask>();
        task.started = &started;
        return task;
    }

    testing::HeadlessWorld w;
    std::vector<std::string> started;
};

TEST_F(TaskFrameworkTest, GroupRunsItsTasksOneAtATimeInCreationOrder) {
    auto& a = MakeTask("G", "a");
    auto& b = MakeTask("G", "b");
    auto& c = MakeTask("G", "c");
    auto& other = MakeTask("H", "other");
    // One step starts the first task of each group: "other" runs although "a" is still busy, since
    // it belongs to H.
    w.Step();
    EXPECT_EQ(started, (std::vector<std::string>{"a", "other"}));
    EXPECT_EQ(a.gameObject().transform().parent(), &BaseTask::FindGroup(w.world(), "G").transform());
    EXPECT_TRUE(BaseTask::FindGroup(w.world(), "G").isPersistent());

    w.Step();
    // The successor starts inside Invoke, with no further step. One step lies between the starts
    // of a and b, hence the frame difference of 1, and none between b and c, hence the same frame.
    a.Invoke(1);
    EXPECT_EQ(a.State, TaskState::Completed);
    EXPECT_EQ(b.State, TaskState::Running);
    EXPECT_EQ(b.startFrame, a.startFrame + 1);
    b.Invoke(2);
    EXPECT_EQ(c.startFrame, b.startFrame);
    EXPECT_EQ(started, (std::vector<std::string>{"a", "other", "b", "c"}));
    (void)other;
}

TEST_F(TaskFrameworkTest, AbsentResultKeepsTheGroupBlockedButStillReports) {
    auto& a = MakeTask("G", "a");
    w.Step();
    int reports = 0;
    a.AddListener([&](BaseTask&, const std::optional<int>& r) {
        ++reports;
        EXPECT_FALSE(r);
    });
    // An empty optional still reaches the listeners but doesn't complete the task. It stays
    // Running, so a task added later to the group is never started.
    a.Invoke(std::nullopt);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(a.State, TaskState::Running);
    auto& later = MakeTask("G", "later");
    w.RunFrames(3);
    EXPECT_EQ(later.State, TaskState::Ready);
}

TEST_F(TaskFrameworkTest, ListenersOfACompletedTaskAreCalledAtOnceWithTheDefault) {
    auto& a = MakeTask("G", "a");
    w.Step();
    std::vector<std::optional<int>> seen;
    const auto id = a.AddListener([&](BaseTask&, const std::optional<int>& r) { seen.push_back(r); });
    a.Invoke(7);
    // A listener added after completion is called within AddListener and gets the default result,
    // not the earlier 7; the empty optional is recorded as -1.
    a.AddListener([&](BaseTask&, const std::optional<int>& r) { seen.push_back(r ? *r : -1); });
    EXPECT_EQ(seen, (std::vector<std::optional<int>>{7, -1}));

    a.RemoveListener(id);
    // Reload puts the completed task back to Running in the same call. The late listener is still
    // registered and receives 8, while the removed one doesn't, so seen ends as 7, -1, 8.
    a.Reload();
    EXPECT_EQ(a.State, TaskState::Running);
    a.Invoke(8);
    EXPECT_EQ(seen.back(), 8);
    EXPECT_EQ(seen.size(), 3u);
    // An empty listener is refused with the id 0.
    EXPECT_EQ(a.AddListener(nullptr), 0u);
}

TEST_F(TaskFrameworkTest, FailedAttemptsWaitLongerUntilASuccessResetsTheCount) {
    auto& a = MakeTask("G", "a");
    w.Step();
    engine::ScopedLogCapture log;
    std::vector<float> waits;
    for (int i = 0; i < 6; ++i) waits.push_back(a.GetWaitForSeconds().seconds);
    // The values follow 12 + 3^n for the n-th attempt, capped at 300: 12 + 3 = 15, 12 + 9 = 21, up
    // to 12 + 243 = 255. The sixth would be 741 and is cut to 300.
    EXPECT_EQ(waits, (std::vector<float>{15, 21, 39, 93, 255, 300}));
    EXPECT_TRUE(log.Contains(engine::LogType::Warning, "当前下载出错, 将在等待15秒后重新下载..."));
    a.Invoke(1);
    EXPECT_EQ(a.DelayNumber, 0);
    EXPECT_EQ(a.GetWaitForSeconds().seconds, 15);
}

TEST(TaskQueueHelperTest, StagesRunInOrderAndTheirStepsSideBySide) {
    TaskQueueHelper empty;
    int emptyDone = 0;
    // Without any stages, Run has to call the completion itself, or a caller with nothing to do
    // would wait forever.
    empty.Run([&] { ++emptyDone; });
    EXPECT_EQ(emptyDone, 1);

    std::vector<std::string> log;
    std::vector<std::function<void()>> pending;
    auto step = [&](std::string name) {
        // The name is captured by value because the parameter is gone once step returns, whereas
        // log and pending outlive the queue's run.
        return [&, name](std::function<void()> done) {
            log.push_back(name);
            pending.push_back(done);
        };
    };
    TaskQueueHelper queue;
    // AddTask opens a new stage and JoinTask adds to the latest one, so the stages are {A, B} and
    // {C}.
    queue.AddTask(step("A"));
    queue.JoinTask(step("B"));
    queue.AddTask(step("C"));
    bool finished = false;
    queue.Run([&] { finished = true; });
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B"}));
    // One finished step of two must not open the next stage; C appears only after B is done as
    // well.
    pending[0]();
    EXPECT_EQ(log.size(), 2u);
    pending[1]();
    EXPECT_EQ(log, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_FALSE(finished);
    pending[2]();
    EXPECT_TRUE(finished);
}

TEST(TaskQueueHelperTest, JoinSkipsAStepAlreadyInTheStageAndHelpersFinishTogether) {
    TaskQueueHelper queue;
    auto shared = std::make_shared<TaskQueue>([](std::function<void()> done) { done(); });
    // Joining an empty queue creates its first stage. The second join passes the same shared
    // pointer, which the stage already holds, so the stage keeps one step.
    queue.JoinTask(shared);
    queue.JoinTask(shared);
    ASSERT_EQ(queue.compeletedTasks.size(), 1u);
    EXPECT_EQ(queue.compeletedTasks[0].size(), 1u);

    TaskQueueHelpers helpers;
    std::function<void()> later;
    auto slow = std::make_shared<TaskQueueHelper>();
    // Storing done instead of calling it holds this helper open. The other helper finishes during
    // Run itself, so finished depends on this one alone.
    slow->AddTask([&](std::function<void()> done) { later = done; });
    helpers.AddTaskQueueHelper(std::make_shared<TaskQueueHelper>(queue));
    helpers.AddTaskQueueHelper(slow);
    EXPECT_EQ(helpers.GetLast(), slow);
    bool finished = false;
    helpers.Run([&] { finished = true; });
    EXPECT_FALSE(finished);
    later();
    EXPECT_TRUE(finished);
}

}  // namespace
}  // namespace kestova
