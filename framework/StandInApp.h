// Stand-in for the game's application class until the home screens arrive: saves on the way out, runs a start
// hook.
#pragma once

#include <functional>

#include "framework/Program.h"

namespace kestova {

class StandInApp : public Program {
public:
    // What runs when the application object is created; set before creating it.
    static void SetStartHook(std::function<void()> hook);

protected:
    void OnAppStart() override;
    void OnAppResume() override;
    void OnAppActive(engine::TimeSpan timeSpan) override;
    void OnAppExit() override;
};

}  // namespace kestova
