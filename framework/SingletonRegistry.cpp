/*
 * Keeps one mutex-guarded list of reset callbacks, which Register extends and ResetAll empties and
 * runs from the back.
 */
#include "framework/SingletonRegistry.h"

namespace kestova {

SingletonRegistry::State& SingletonRegistry::Shared() {
    static State state;
    return state;
}

void SingletonRegistry::Register(std::function<void()> reset) {
    auto& s = Shared();
    std::lock_guard guard(s.lock);
    s.resets.push_back(std::move(reset));
}

void SingletonRegistry::ResetAll() {
    std::vector<std::function<void()>> resets;
    {
        auto& s = Shared();
        std::lock_guard guard(s.lock);
        // Taken out under the lock but run after it is released, because a callback that calls
        // Register would otherwise block on the same mutex.
        resets.swap(s.resets);
    }
    for (auto it = resets.rbegin(); it != resets.rend(); ++it) (*it)();
}

}  // namespace kestova
