/*
 * Turns callbacks into routines that wait first and call afterwards. Each public method returns
 * silently if the object is inactive at the call; otherwise it moves the callback into a coroutine
 * parameter taken by value, so the routine owns it across the wait. An empty callback is tolerated
 * when the wait ends.
 */
#include "framework/DelayBehaviour.h"

#include "engine/core/GameObject.h"

namespace kestova {

engine::Routine DelayBehaviour::AfterGameTime(float seconds, std::function<void()> action) {
    co_await engine::WaitForSeconds{seconds};
    if (action) action();
}

engine::Routine DelayBehaviour::AfterRealTime(float seconds, std::function<void()> action) {
    co_await engine::WaitForRealSeconds{seconds};
    if (action) action();
}

engine::Routine DelayBehaviour::AtEndOfFrame(std::function<void()> action) {
    co_await engine::EndOfFrame{};
    if (action) action();
}

engine::Routine DelayBehaviour::EverySecond(std::function<void()> action) {
    // Has no exit of its own: it runs until the routine is stopped from outside, even with an
    // empty callback.
    while (true) {
        co_await engine::WaitForSeconds{1.0f};
        if (action) action();
    }
}

void DelayBehaviour::DelayDo(engine::WaitForSeconds wait, std::function<void()> action) {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(AfterGameTime(wait.seconds, std::move(action)));
}

void DelayBehaviour::DelayDo(engine::WaitForRealSeconds wait, std::function<void()> action) {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(AfterRealTime(wait.seconds, std::move(action)));
}

void DelayBehaviour::DelayDo(std::function<void()> action) {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(AtEndOfFrame(std::move(action)));
}

void DelayBehaviour::LoopDelayDo(std::function<void()> action) {
    if (!gameObject().activeInHierarchy()) return;
    StartRoutine(EverySecond(std::move(action)));
}

}  // namespace kestova
