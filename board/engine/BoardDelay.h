// Runs board actions after a game-time wait on the tween clock, so no piece's life can cut them short.
#pragma once

#include <functional>

#include "engine/core/World.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"

namespace kestova {

// Without a tween runner (a bare headless world) the action runs at once.
inline void RunAfter(engine::World& world, float seconds, std::function<void()> action) {
    engine::TweenManager* tweens = engine::TweenRunner::For(world);
    if (!tweens || seconds <= 0) {
        action();
        return;
    }
    engine::SequenceHandle wait = tweens->CreateSequence();
    wait.AppendInterval(seconds);
    wait.AppendCallback(std::move(action));
}

}  // namespace kestova
