/*
 * Keeps the reason a start failed in one shared place, from the failing step until the run's end
 * reads it.
 */
#include "app/StartFailure.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/SingletonClass.h"

namespace kestova::app {
namespace {

struct Failure : SingletonClass<Failure> {
    std::string message;
};

}  // namespace

void FailStart(engine::World& world, const std::string& message) {
    engine::LogError(message);
    auto& kept = Failure::Get().message;
    // Later failures are logged but do not replace the first.
    if (kept.empty()) kept = message;
    if (!world.quitRequested()) world.RaiseQuit();
}

const std::string& StartFailure() {
    return Failure::Get().message;
}

}  // namespace kestova::app
