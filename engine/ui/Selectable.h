// Base of the widgets a pointer works: interactable flag, colour tint of the target graphic, pointer state.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

struct ColorBlock {
    Color normal = Color::White();
    Color highlighted{0.96f, 0.96f, 0.96f, 1};
    Color pressed{0.78f, 0.78f, 0.78f, 1};
    Color disabled{0.78f, 0.78f, 0.78f, 0.5f};  // the grey of a widget that cannot be used
};

}  // namespace engine::ui

// Template text of a widget's tint colours: {"normalColor", "highlightedColor", "pressedColor",
// "disabledColor"}, each optional.
template <>
struct engine::FieldCodec<engine::ui::ColorBlock> {
    static bool Read(const nlohmann::json& j, ui::ColorBlock& out, FieldReadContext& ctx);
    static void Write(const ui::ColorBlock& c, nlohmann::json& out, FieldWriteContext& ctx);
};

namespace engine::ui {

class Selectable : public Component, public ISelectionHandler {
public:
    enum class Transition { None, ColorTint };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    // The graphic the tint goes to; the graphic on the same object unless set.
    Handle<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool value);
    // Its own flag and the canvas groups above it.
    bool IsInteractable() const;
    bool isPressed() const { return pressed_; }
    bool isHovered() const { return hovered_; }

    // The relay that receives this widget's pointer events.
    PointerHandler& pointerHandler();
    // Selects this object in the event system.
    void Select();

    // Adds the fields every widget has to a template registration: target, tint colours, interactable.
    template <class T>
    static void SelectableFields(ComponentRegistry::Builder<T>& b) {
        b.Field("targetGraphic", &Selectable::targetGraphic)
            .Field("transition", &Selectable::transition)
            .Field("interactable", &Selectable::interactable_)
            .Field("colors", &Selectable::colors);
    }

protected:
    void Awake() override;
    void OnDisable() override;
    void LateUpdate() override { ApplyTint(); }

    virtual void OnPointerDown(const PointerEventData& e);
    virtual void OnPointerUp(const PointerEventData& e);
    virtual void OnPointerEnter(const PointerEventData& e);
    virtual void OnPointerExit(const PointerEventData& e);
    virtual void OnPointerClick(const PointerEventData& e) { (void)e; }
    // Drags go on to the scroll view around the widget unless a widget uses them itself.
    virtual void OnBeginDrag(const PointerEventData& e);
    virtual void OnDrag(const PointerEventData& e);
    virtual void OnEndDrag(const PointerEventData& e);

    void ApplyTint();

private:
    bool interactable_ = true;
    bool pressed_ = false;
    bool hovered_ = false;
};

}  // namespace engine::ui
