// Wraps any routine that reports one object, so such routines queue in a task group.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Routine.h"
#include "framework/NormalTask.h"

namespace engine {
class World;
}

namespace kestova {

class RequestTask : public NormalTask<std::shared_ptr<void>> {
public:
    using Report = std::function<void(std::shared_ptr<void>)>;
    // Given the task's report, returns the routine to run; its one report is the task's result.
    std::function<engine::Routine(Report)> Request;

    static RequestTask* Find(engine::World& world, const std::string& path);
    // Find(path), else a new task "Content: <path>" under `group`. The new task's TaskId stays empty,
    // so every call makes a new task.
    static RequestTask& Create(engine::World& world, const std::string& path,
                               std::function<engine::Routine(Report)> request, const std::string& group);

    void RunTask() override;
};

}  // namespace kestova
