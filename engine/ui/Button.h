// A button: click listeners run in the order they were added.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Button : public Selectable {
public:
    UiEvent<>& onClick() { return onClick_; }
    // A click from code: runs the listeners when the button is active and interactable, like a tap.
    void Click();

protected:
    void OnPointerClick(const PointerEventData& e) override;

private:
    UiEvent<> onClick_;
};

KESTOVA_DECLARE_COMPONENT(Button);

}  // namespace engine::ui
