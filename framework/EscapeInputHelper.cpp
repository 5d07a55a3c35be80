/*
 * Each frame Update asks the back-key source whether the key went down, and EscapeKeyDown offers
 * the press to the handlers in order until one returns true. While any busy key is held, a press
 * is dropped, not queued.
 */
#include "framework/EscapeInputHelper.h"

#include <algorithm>

#include "engine/input/InputSystem.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {
struct BackKeySource {
    std::function<bool()> pressed;
};
BackKeySource& Source() {
    return SingletonClass<BackKeySource>::Get();
}
}  // namespace

void EscapeInputHelper::SetBackKeySource(std::function<bool()> source) {
    // An empty function puts Update back on the engine's input system.
    Source().pressed = std::move(source);
}

void EscapeInputHelper::Append(PressBackEventHandler handler, int order) {
    // Removing first keeps one entry per handler and places a repeated one last among equal
    // orders.
    Remove(handler);
    handlers.push_back({std::move(handler), order});
    std::stable_sort(handlers.begin(), handlers.end(),
                     [](const PressBackData& a, const PressBackData& b) { return a.order < b.order; });
}

void EscapeInputHelper::Remove(const PressBackEventHandler& handler) {
    std::erase_if(handlers, [&](const PressBackData& d) { return d.handler.SameAs(handler); });
}

void EscapeInputHelper::Clear() {
    handlers.clear();
}

void EscapeInputHelper::AppendBusy(const std::string& key) {
    // A key is held once however often it is appended, so one RemoveBusy releases it.
    if (std::find(busys.begin(), busys.end(), key) == busys.end()) busys.push_back(key);
}

void EscapeInputHelper::RemoveBusy(const std::string& key) {
    std::erase(busys, key);
}

void EscapeInputHelper::ClearBusy() {
    busys.clear();
}

void EscapeInputHelper::EscapeKeyDown() {
    if (IsBusying()) return;
    // Ask over a copy: a handler may register or remove handlers while it runs.
    const auto snapshot = handlers;
    // A handler removed during this loop is still asked; one added waits for the next press.
    for (const auto& d : snapshot)
        if (d.handler()) return;
}

void EscapeInputHelper::Update() {
    auto& pressed = Source().pressed;
    // Escape on the desktop, the back button on a phone.
    const bool down = pressed
                          ? pressed()
                          : (engine::InputSystem::Current() && engine::InputSystem::Current()->backKeyDown());
    if (down) EscapeKeyDown();
}

}  // namespace kestova
