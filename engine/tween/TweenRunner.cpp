/*
 * Ties one tween manager to one world. The constructor lists the pair in a process-wide table and
 * hooks the world's tween phase, For finds the manager through that table, and the destructor
 * takes the entry out. A runner whose world is already listed neither registers nor subscribes, so
 * the first one keeps driving the world.
 */
#include "engine/tween/TweenRunner.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {
namespace {

// Worlds with a live runner. Entries leave with their runner, so tests start clean.
std::vector<std::pair<const World*, TweenRunner*>>& Runners() {
    static std::vector<std::pair<const World*, TweenRunner*>> runners;
    return runners;
}

}  // namespace

TweenRunner::TweenRunner(World& world) : world_(world) {
    auto& runners = Runners();
    if (std::any_of(runners.begin(), runners.end(),
                    [&world](const auto& entry) { return entry.first == &world; })) {
        LogError("A world already has a tween runner; this one stays idle");
        return;
    }
    runners.emplace_back(&world, this);
    registered_ = true;
    // The callback captures this, so the runner must stay at one address; its deleted copy
    // operations ensure that.
    phase_ = world.OnPhase(FramePhase::Tweens, [this] {
        const Time& time = world_.time();
        tweens_.Update(time.deltaTime, time.unscaledDeltaTime);
    });
}

TweenRunner::~TweenRunner() {
    if (!registered_) return;
    std::erase_if(Runners(), [this](const auto& entry) { return entry.second == this; });
}

TweenManager* TweenRunner::For(const World& world) {
    for (const auto& [owner, runner] : Runners()) {
        if (owner == &world) return &runner->tweens();
    }
    LogError("No tween runner serves this world; the tween is not created");
    return nullptr;
}

TweenTarget TargetOf(const Object& object) {
    // The empty braces leave isAlive unset, so Alive() rests on the object's token alone.
    return TweenTarget{object.instanceId(), {}, object.aliveToken()};
}

}  // namespace engine
