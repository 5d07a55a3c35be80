/*
 * Keeps a toggle's state, its graphic and its group in step. Clicks and setter calls end in Set,
 * which stores the state, lets the group switch the others off, shows or hides the graphic and
 * then tells the listeners. The group switches toggles off through SetIsOn(false), which re-enters
 * Set on them but goes no further, since only turning on notifies the group.
 */
#include "engine/ui/Toggle.h"

#include <algorithm>

#include "engine/ui/Graphic.h"

namespace engine::ui {

void Toggle::SetIsOn(bool on) {
    Set(on, true);
}
void Toggle::SetIsOnWithoutNotify(bool on) {
    Set(on, false);
}

void Toggle::Set(bool on, bool notify) {
    // Setting the current state again fires no event and leaves the group alone.
    if (isOn_ == on) return;
    // Stored before the group is told, so ActiveToggles already counts this toggle.
    isOn_ = on;
    if (on && group_) group_->NotifyToggleOn(*this);
    ShowGraphic();
    if (notify) onValueChanged_.Invoke(on);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.get()) g->SetEnabled(isOn_);
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.get()) old->Unregister(*this);
    group_ = Handle<ToggleGroup>(group);
    if (group != nullptr) {
        group->Register(*this);
        // A toggle that joins while on wins: the group's other active toggles go off.
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group_.get()) g->Unregister(*this);
}

void Toggle::OnPointerClick(const PointerEventData& e) {
    (void)e;
    if (!IsInteractable()) return;
    if (isOn_ && group_ && !group_->allowSwitchOff) return;
    SetIsOn(!isOn_);
}

bool ToggleGroup::AnyTogglesOn() const {
    return !ActiveToggles().empty();
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const Handle<Toggle>& h : toggles_) {
        if (Toggle* t = h.get(); t != nullptr && t->isOn()) out.push_back(t);
    }
    return out;
}

void ToggleGroup::SetAllTogglesOff() {
    bool keep = allowSwitchOff;
    allowSwitchOff = true;
    for (Toggle* t : ActiveToggles()) t->SetIsOn(false);
    allowSwitchOff = keep;
}

void ToggleGroup::Register(Toggle& t) {
    if (std::find(toggles_.begin(), toggles_.end(), Handle<Toggle>(&t)) == toggles_.end())
        toggles_.emplace_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
    // Handles of destroyed toggles are dropped along the way.
    std::erase_if(toggles_, [&](const Handle<Toggle>& h) { return h.get() == &t || h.get() == nullptr; });
}

void ToggleGroup::NotifyToggleOn(Toggle& on) {
    // ActiveToggles returns a copy, so listeners may change toggles_ during the loop.
    for (Toggle* t : ActiveToggles()) {
        if (t != &on) t->SetIsOn(false);
    }
}

}  // namespace engine::ui

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(ToggleGroup, Field("allowSwitchOff", &ToggleGroup::allowSwitchOff));

bool kestovaRegister_Toggle() {
    auto b = ComponentRegistry::Default().Register<Toggle>("Toggle");
    Selectable::SelectableFields(b);
    b.Field("graphic", &Toggle::graphic);
    return true;
}

}  // namespace engine::ui
