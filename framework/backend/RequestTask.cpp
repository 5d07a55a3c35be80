/*
 * Wraps a routine so that a task group can start it and receive its one report as the task's
 * result. Find matches on TaskId, Create hangs the new task under its group, and RunTask starts
 * the stored Request.
 */
#include "framework/backend/RequestTask.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kestova {

RequestTask* RequestTask::Find(engine::World& world, const std::string& path) {
    for (auto* task : world.FindAll<RequestTask>())
        if (task->TaskId == path) return task;
    return nullptr;
}

RequestTask& RequestTask::Create(engine::World& world, const std::string& path,
                                 std::function<engine::Routine(Report)> request, const std::string& group) {
    if (auto* found = Find(world, path)) return *found;
    auto& object = world.CreateObject("Content: " + path, &FindGroup(world, group).transform());
    auto& task = object.AddComponent<RequestTask>();
    task.Request = std::move(request);
    return task;
}

void RequestTask::RunTask() {
    // A task that is already running or past it ignores a second call, so its request starts once.
    if (State != TaskState::Ready) return;
    State = TaskState::Running;
    if (!Request) return;
    // The report may come after the task is destroyed; the handle then yields null and the result
    // is dropped.
    auto self = engine::MakeHandle(this);
    StartRoutine(Request([self](std::shared_ptr<void> result) {
        if (auto* task = self.get()) task->Invoke(std::move(result));
    }));
}

}  // namespace kestova
