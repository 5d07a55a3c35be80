// Base of the multi-frame jobs that queue one at a time under a named group object.
#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova {

enum class TaskState { Ready = 0, Running = 1, Completed = 2 };

class BaseTask : public engine::Component {
public:
    TaskState State = TaskState::Ready;
    std::string TaskId;

    // The root object of that name, created (and kept across scenes) when there is none.
    static engine::GameObject& FindGroup(engine::World& world, const std::string& groupName);

    void Start() override { TryRun(); }
    // Starts the first Ready task of this task's group unless one of them is running.
    void TryRun();
    // Only on a completed task: runs it again when its group is free.
    void Reload();
    virtual void RunTask() {}
};

}  // namespace kestova
