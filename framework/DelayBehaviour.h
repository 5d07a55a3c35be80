// Component base with delayed actions that are dropped when the object is not active.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Routine.h"

namespace kestova {

class DelayBehaviour : public engine::Component {
public:
    // After that many seconds of game time (the time scale slows or stops it).
    void DelayDo(engine::WaitForSeconds wait, std::function<void()> action);
    // After that many seconds of real time.
    void DelayDo(engine::WaitForRealSeconds wait, std::function<void()> action);
    // At the end of the current frame.
    void DelayDo(std::function<void()> action);
    // Every second of game time, the first one second after the start, until the object goes inactive.
    void LoopDelayDo(std::function<void()> action);

    // A routine that has not started: when run it sends (calls `send`, which returns anything with
    // IsDone()), waits until the request is done, then hands it to the handler when there is one.
    template <class Send, class Handler>
    static engine::Routine StartTamberWeb(Send send, Handler handler) {
        auto request = send();
        co_await request;
        if constexpr (requires { bool(handler); }) {
            if (!handler) co_return;
        }
        handler(request);
    }

private:
    static engine::Routine AfterGameTime(float seconds, std::function<void()> action);
    static engine::Routine AfterRealTime(float seconds, std::function<void()> action);
    static engine::Routine AtEndOfFrame(std::function<void()> action);
    static engine::Routine EverySecond(std::function<void()> action);
};

}  // namespace kestova
