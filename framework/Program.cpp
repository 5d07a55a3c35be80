/*
 * Turns the world's pause and quit notices into the application hooks, tracking the pause state
 * and the time it last changed.
 */
#include "framework/Program.h"

#include "engine/core/World.h"

namespace kestova {

void Program::Awake() {
    _LeaveTime = world().clock().Now();
    world().onPause.Subscribe(*this, [this](bool pause) { OnApplicationPause(pause); });
    world().onQuit.Subscribe(*this, [this] { OnApplicationQuit(); });
    OnAppStart();
}

void Program::OnApplicationPause(bool pause) {
    // A repeated notice changes nothing.
    if (pause == isPause) return;
    // Set before the hooks run, so they see the new state.
    isPause = pause;
    const engine::DateTime now = world().clock().Now();
    if (pause)
        OnAppResume();
    else
        OnAppActive(now - _LeaveTime);
    // Read again so that time spent inside the hook is not counted.
    _LeaveTime = world().clock().Now();
}

void Program::OnApplicationQuit() {
    OnAppExit();
}

}  // namespace kestova
