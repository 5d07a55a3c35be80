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

}  // namespace engine::ui
