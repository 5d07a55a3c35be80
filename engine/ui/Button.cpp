/*
 * Routes pointer clicks and clicks from code through one check, so a disabled or non-interactable
 * button drops both without running its listeners.
 */
#include "engine/ui/Button.h"

namespace engine::ui {

void Button::Click() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick_.Invoke();
}

void Button::OnPointerClick(const PointerEventData& e) {
    (void)e;
    Click();
}

bool kestovaRegister_Button() {
    auto b = ComponentRegistry::Default().Register<Button>("Button");
    Selectable::SelectableFields(b);
    return true;
}

}  // namespace engine::ui
