/*
 * Tracks the held lock keys and, after every change, activates the event system's object only when
 * none is left.
 */
#include "framework/HandSystemHelper.h"

#include <algorithm>

#include "engine/ui/EventSystem.h"

namespace kestova {

void HandSystemHelper::Awake() {
    if (auto* es = engine::ui::EventSystem::Find(world()))
        _EventSystem = engine::Handle<engine::GameObject>(es->gameObject());
}

void HandSystemHelper::AppendBusy(const std::string& key) {
    // Keys are not counted: one RemoveBusy releases a key however often it was appended.
    if (std::find(busys.begin(), busys.end(), key) == busys.end()) busys.push_back(key);
    UpdateSystem();
}

void HandSystemHelper::RemoveBusy(const std::string& key) {
    std::erase(busys, key);
    UpdateSystem();
}

void HandSystemHelper::UpdateSystem() {
    if (auto* es = _EventSystem.get()) es->SetActive(busys.empty());
}

}  // namespace kestova
