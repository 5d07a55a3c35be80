/*
 * Runs stages in order: the steps of the front stage are all started, each completion removes its
 * step, and the last one drops the stage and calls Run for the next. The stage list is both the
 * plan and the progress, so it is used up by running. TaskQueueHelpers removes finished helpers
 * from its list in the same way.
 */
#include "framework/TaskQueueHelper.h"

#include <algorithm>

namespace kestova {

void TaskQueueHelper::AddTask(TaskQueue step) {
    compeletedTasks.push_back({std::make_shared<TaskQueue>(std::move(step))});
}

void TaskQueueHelper::JoinTask(const std::shared_ptr<TaskQueue>& step) {
    if (compeletedTasks.empty()) compeletedTasks.emplace_back();
    auto& stage = compeletedTasks.back();
    if (std::find(stage.begin(), stage.end(), step) == stage.end()) stage.push_back(step);
}

void TaskQueueHelper::Run(std::function<void()> callback) {
    if (compeletedTasks.empty()) {
        if (callback) callback();
        return;
    }
    // Loops over a copy, because a step that completes at once erases itself from the front stage
    // during the loop.
    const auto steps = compeletedTasks.front();
    for (const auto& step : steps) {
        // The completion holds a plain this, so the helper must live until its last step has
        // reported.
        auto done = [this, step, callback]() {
            if (compeletedTasks.empty()) return;
            auto& stage = compeletedTasks.front();
            auto it = std::find(stage.begin(), stage.end(), step);
            if (it == stage.end()) return;
            stage.erase(it);
            if (stage.empty()) {
                compeletedTasks.erase(compeletedTasks.begin());
                Run(callback);
            }
        };
        (*step)(done);
    }
}

void TaskQueueHelpers::Run(std::function<void()> callback) {
    const auto helpers = Queues;
    for (const auto& helper : helpers) {
        helper->Run([this, helper, callback]() {
            auto it = std::find(Queues.begin(), Queues.end(), helper);
            if (it == Queues.end()) return;
            Queues.erase(it);
            if (Queues.empty() && callback) callback();
        });
    }
}

}  // namespace kestova
