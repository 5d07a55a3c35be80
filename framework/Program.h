// The application object: turns the engine's start, pause and quit notices into four hooks.
#pragma once

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

class Program : public SingletonBehaviour<Program> {
public:
    bool isPause = false;
    // The local time of the last change of the pause state (creation at first).
    engine::DateTime _LeaveTime;

    // The engine's pause notice: true going to the background, false coming back.
    void OnApplicationPause(bool pause);
    void OnApplicationQuit();

protected:
    void Awake() override;

    // Once, when the application object is created.
    virtual void OnAppStart() {}
    // Going to the background.
    virtual void OnAppResume() {}
    // Back from the background, with the time spent away.
    virtual void OnAppActive(engine::TimeSpan timeSpan) { (void)timeSpan; }
    virtual void OnAppExit() {}
};

}  // namespace kestova
