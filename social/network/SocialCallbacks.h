// Small helpers for the social client's callbacks: answered once, and a caller's error only logged.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/core/Log.h"

namespace kestova::social {

// Runs `fn`; an exception it throws is written to the log as an ordinary message.
template <class Fn>
void RunCaught(Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& error) {
        engine::LogInfo(error.what());
    } catch (...) {
        engine::LogInfo("unknown error in a social callback");
    }
}

// A callback that passes on only its first call: a client that answers twice is answered once.
template <class... Args, class Fn>
std::function<void(Args...)> Once(Fn fn) {
    auto used = std::make_shared<bool>(false);
    return [used, fn = std::move(fn)](Args... args) {
        if (*used) return;
        *used = true;
        fn(std::forward<Args>(args)...);
    };
}

}  // namespace kestova::social
