// Remembers how to forget every singleton created so far, so tests can start clean.
#pragma once

#include <functional>
#include <mutex>
#include <vector>

namespace kestova {

class SingletonRegistry {
public:
    // Called once per singleton type when its first instance is made.
    static void Register(std::function<void()> reset);
    // Forgets every singleton, newest first. Call between test cases.
    static void ResetAll();

private:
    struct State {
        std::mutex lock;
        std::vector<std::function<void()>> resets;
    };
    static State& Shared();
};

}  // namespace kestova
