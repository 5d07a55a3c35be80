/*
 * Turns pointer events into pressed and hovered state and shows that state as a tint on the target
 * graphic. Awake subscribes to the object's PointerHandler, and the handlers change the flags and
 * call ApplyTint, which picks the colour afresh. Drags a widget does not use itself go to the
 * scroll view around it. The codec at the end reads and writes the tint colours.
 */
#include "engine/ui/Selectable.h"

#include <nlohmann/json.hpp>

#include "engine/core/FieldText.h"

#include "engine/core/GameObject.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/ScrollRect.h"

namespace engine::ui {
namespace {

// The scroll view that takes drags started on a widget inside it.
ScrollRect* EnclosingScrollRect(const Component& c) {
    // Starting at the parent leaves out a scroll view on the widget's own object, which subscribes
    // to the same drags itself.
    Transform* p = c.transform().parent();
    return p != nullptr ? p->gameObject().GetComponentInParent<ScrollRect>() : nullptr;
}

}  // namespace

PointerHandler& Selectable::pointerHandler() {
    PointerHandler* h = gameObject().GetComponent<PointerHandler>();
    if (h == nullptr) h = &gameObject().AddComponent<PointerHandler>();
    return *h;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = Handle<Graphic>(gameObject().GetComponent<Graphic>());
    PointerHandler& h = pointerHandler();
    h.onPointerDown.Subscribe(*this, [this](const PointerEventData& e) { OnPointerDown(e); });
    h.onPointerUp.Subscribe(*this, [this](const PointerEventData& e) { OnPointerUp(e); });
    h.onPointerEnter.Subscribe(*this, [this](const PointerEventData& e) { OnPointerEnter(e); });
    h.onPointerExit.Subscribe(*this, [this](const PointerEventData& e) { OnPointerExit(e); });
    h.onPointerClick.Subscribe(*this, [this](const PointerEventData& e) {
        if (isActiveAndEnabled()) OnPointerClick(e);
    });
    h.onBeginDrag.Subscribe(*this, [this](const PointerEventData& e) { OnBeginDrag(e); });
    h.onDrag.Subscribe(*this, [this](const PointerEventData& e) { OnDrag(e); });
    h.onEndDrag.Subscribe(*this, [this](const PointerEventData& e) { OnEndDrag(e); });
    ApplyTint();
}

// Without the reset, a widget disabled while held would come back in its pressed colour.
void Selectable::OnDisable() {
    pressed_ = false;
    hovered_ = false;
}

void Selectable::SetInteractable(bool value) {
    interactable_ = value;
    // Enabling it again under a held pointer does not bring the press back. Hover is kept, since
    // it is tracked for disabled widgets too.
    if (!value) pressed_ = false;
    ApplyTint();
}

bool Selectable::IsInteractable() const {
    return interactable_ && GroupStateOf(gameObject()).interactable;
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::Find(world())) es->SetSelectedGameObject(&gameObject());
}

void Selectable::OnPointerDown(const PointerEventData& e) {
    (void)e;
    if (!IsInteractable()) return;
    pressed_ = true;
    Select();
    ApplyTint();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
    (void)e;
    // Not tied to IsInteractable, so a press still ends if a canvas group was disabled in the
    // meantime.
    pressed_ = false;
    ApplyTint();
}

void Selectable::OnPointerEnter(const PointerEventData& e) {
    (void)e;
    hovered_ = true;
    ApplyTint();
}

void Selectable::OnPointerExit(const PointerEventData& e) {
    (void)e;
    hovered_ = false;
    ApplyTint();
}

void Selectable::OnBeginDrag(const PointerEventData& e) {
    if (ScrollRect* s = EnclosingScrollRect(*this)) s->OnBeginDrag(e);
}
void Selectable::OnDrag(const PointerEventData& e) {
    if (ScrollRect* s = EnclosingScrollRect(*this)) s->OnDrag(e);
}
void Selectable::OnEndDrag(const PointerEventData& e) {
    if (ScrollRect* s = EnclosingScrollRect(*this)) s->OnEndDrag(e);
}

void Selectable::ApplyTint() {
    Graphic* g = targetGraphic.get();
    if (g == nullptr || transition != Transition::ColorTint) return;
    // The order sets the priority: disabled hides a press, and a press hides hovering. LateUpdate
    // repeats this choice, so a change in a canvas group shows without any call to the widget.
    Color c = !IsInteractable() ? colors.disabled
              : pressed_        ? colors.pressed
              : hovered_        ? colors.highlighted
                                : colors.normal;
    g->SetTint(c);
}

}  // namespace engine::ui

bool engine::FieldCodec<engine::ui::ColorBlock>::Read(const nlohmann::json& j, ui::ColorBlock& out,
                                                      FieldReadContext& ctx) {
    if (!j.is_object()) return false;
    // Works on a copy, so missing keys keep their present colours and one bad colour leaves out
    // untouched. The contains checks are needed because indexing a const json object with a
    // missing key is undefined.
    ui::ColorBlock c = out;
    bool ok = true;
    // The &= does not short-circuit, so the later colours are still read after a failure.
    if (j.contains("normalColor")) ok &= FieldCodec<Color>::Read(j["normalColor"], c.normal, ctx);
    if (j.contains("highlightedColor")) ok &= FieldCodec<Color>::Read(j["highlightedColor"], c.highlighted, ctx);
    if (j.contains("pressedColor")) ok &= FieldCodec<Color>::Read(j["pressedColor"], c.pressed, ctx);
    if (j.contains("disabledColor")) ok &= FieldCodec<Color>::Read(j["disabledColor"], c.disabled, ctx);
    if (ok) out = c;
    return ok;
}

void engine::FieldCodec<engine::ui::ColorBlock>::Write(const ui::ColorBlock& c, nlohmann::json& out,
                                                       FieldWriteContext& ctx) {
    out = {{"normalColor", FieldText(c.normal, ctx)},
           {"highlightedColor", FieldText(c.highlighted, ctx)},
           {"pressedColor", FieldText(c.pressed, ctx)},
           {"disabledColor", FieldText(c.disabled, ctx)}};
}
