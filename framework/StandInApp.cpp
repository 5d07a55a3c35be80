/*
 * Passes each application life-cycle call to Program first, then runs a start hook held in a
 * singleton on start and saves the game data on resume and exit.
 */
#include "framework/StandInApp.h"

#include "framework/GameDataHelper.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct StartHook {
    std::function<void()> hook;
};
}  // namespace

void StandInApp::SetStartHook(std::function<void()> hook) {
    SingletonClass<StartHook>::Get().hook = std::move(hook);
}

void StandInApp::OnAppStart() {
    Program::OnAppStart();
    // An unset hook is an empty function, which tests false and is skipped.
    if (auto& hook = SingletonClass<StartHook>::Get().hook) hook();
}

// Progress is written whenever the game may be ended from outside.
void StandInApp::OnAppResume() {
    Program::OnAppResume();
    GameDataHelper::Get().Save();
}

void StandInApp::OnAppActive(engine::TimeSpan timeSpan) {
    Program::OnAppActive(timeSpan);
}

void StandInApp::OnAppExit() {
    Program::OnAppExit();
    GameDataHelper::Get().Save();
}

}  // namespace kestova
