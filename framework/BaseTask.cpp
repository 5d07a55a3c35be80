/*
 * Runs tasks one at a time per group, a group being the tasks on active children of one parent
 * object. Start and Reload both go through TryRun, which picks the next task in child order.
 */
#include "framework/BaseTask.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace kestova {

engine::GameObject& BaseTask::FindGroup(engine::World& world, const std::string& groupName) {
    if (auto* found = world.FindByName(groupName)) return *found;
    auto& group = world.CreateObject(groupName);
    group.SetPersistent(true);
    return group;
}

void BaseTask::TryRun() {
    if (!IsAlive()) return;
    engine::Transform* parent = gameObject().transform().parent();
    std::vector<BaseTask*> tasks;
    if (parent) {
        for (engine::Transform* child : parent->children()) {
            engine::GameObject& go = child->gameObject();
            if (!go.IsAlive() || !go.activeInHierarchy()) continue;
            for (BaseTask* task : go.GetComponents<BaseTask>()) tasks.push_back(task);
        }
    } else {
        // A task without a parent forms a group of its own.
        tasks.push_back(this);
    }
    // The whole group is checked before anything starts, since a running task may come after a
    // Ready one.
    for (BaseTask* task : tasks)
        if (task->State == TaskState::Running) return;
    for (BaseTask* task : tasks) {
        if (task->State == TaskState::Ready) {
            task->RunTask();
            return;
        }
    }
}

void BaseTask::Reload() {
    if (State != TaskState::Completed) return;
    // TryRun may start an earlier Ready sibling first; this task then waits its turn.
    State = TaskState::Ready;
    TryRun();
}

}  // namespace kestova
