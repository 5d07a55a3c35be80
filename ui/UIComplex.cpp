/*
 * Switches between two objects so that one look shows at a time, and reports real state changes.
 */
#include "ui/UIComplex.h"

#include "engine/core/GameObject.h"

namespace kestova {

void UIComplex::ShowLook(bool isDefault) {
    if (auto* d = DefaultObject.get()) d->SetActive(isDefault);
    if (auto* l = LightObject.get()) l->SetActive(!isDefault);
}

void UIComplex::Awake() {
    ShowLook(IsDefault);
}

void UIComplex::SetState(bool isDefault) {
    ShowLook(isDefault);
    // Tested after ShowLook, so repeating the current state still restores the objects' visibility
    // but raises no event.
    if (isDefault == IsDefault) return;
    // Stored before the event, so listeners reading IsDefault see the new state.
    IsDefault = isDefault;
    onChanged.Invoke(isDefault);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIComplex, Field("DefaultObject", &UIComplex::DefaultObject),
                         Field("LightObject", &UIComplex::LightObject),
                         Field("IsDefault", &UIComplex::IsDefault));

}  // namespace kestova
