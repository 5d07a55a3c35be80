// Staged callbacks: the steps of a stage run side by side, the stages one after another.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace kestova {

// A step is handed its completion callback and calls it once when done.
using TaskQueue = std::function<void(std::function<void()> completed)>;

class TaskQueueHelper {
public:
    std::vector<std::vector<std::shared_ptr<TaskQueue>>> compeletedTasks;

    void AddTask(TaskQueue step);
    // Joins the last stage (the first one when there is none); the same step is not added twice.
    void JoinTask(const std::shared_ptr<TaskQueue>& step);
    void JoinTask(TaskQueue step) { JoinTask(std::make_shared<TaskQueue>(std::move(step))); }
    void Run(std::function<void()> callback);
};

class TaskQueueHelpers {
public:
    std::vector<std::shared_ptr<TaskQueueHelper>> Queues;

    void AddTaskQueueHelper(std::shared_ptr<TaskQueueHelper> helper) { Queues.push_back(std::move(helper)); }
    std::shared_ptr<TaskQueueHelper> GetLast() const { return Queues.empty() ? nullptr : Queues.back(); }
    // Runs every helper at once; the callback follows when the last one has finished.
    void Run(std::function<void()> callback);
};

}  // namespace kestova
