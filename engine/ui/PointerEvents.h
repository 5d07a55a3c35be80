// Pointer event data and the handler interfaces that interface components implement to receive them.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

enum class PointerButton { Left, Right, Middle };

// Positions are screen pixels, origin top-left, y down.
struct PointerEventData {
    int pointerId = -1;
    PointerButton button = PointerButton::Left;
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    Vec2 scrollDelta;
    Handle<GameObject> pointerEnter;
    Handle<GameObject> pointerPress;     // receives up and click
    Handle<GameObject> rawPointerPress;  // what was under the pointer at press
    Handle<GameObject> pointerDrag;
    Handle<GameObject> pointerCurrentRaycast;
    bool eligibleForClick = false;
    bool dragging = false;
    bool used = false;

    void Use() { used = true; }
};

struct IPointerEnterHandler {
    virtual ~IPointerEnterHandler() = default;
    virtual void OnPointerEnter(PointerEventData& e) = 0;
};
struct IPointerExitHandler {
    virtual ~IPointerExitHandler() = default;
    virtual void OnPointerExit(PointerEventData& e) = 0;
};
struct IPointerDownHandler {
    virtual ~IPointerDownHandler() = default;
    virtual void OnPointerDown(PointerEventData& e) = 0;
};
struct IPointerUpHandler {
    virtual ~IPointerUpHandler() = default;
    virtual void OnPointerUp(PointerEventData& e) = 0;
};
struct IPointerClickHandler {
    virtual ~IPointerClickHandler() = default;
    virtual void OnPointerClick(PointerEventData& e) = 0;
};
struct IBeginDragHandler {
    virtual ~IBeginDragHandler() = default;
    virtual void OnBeginDrag(PointerEventData& e) = 0;
};
struct IDragHandler {
    virtual ~IDragHandler() = default;
    virtual void OnDrag(PointerEventData& e) = 0;
};
struct IEndDragHandler {
    virtual ~IEndDragHandler() = default;
    virtual void OnEndDrag(PointerEventData& e) = 0;
};
struct IScrollHandler {
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(PointerEventData& e) = 0;
};
struct ISelectHandler {
    virtual ~ISelectHandler() = default;
    virtual void OnSelect() = 0;
};
struct IDeselectHandler {
    virtual ~IDeselectHandler() = default;
    virtual void OnDeselect() = 0;
};

enum class UiKey { Backspace, Delete, Left, Right, Home, End, Submit, Cancel };

// Keyboard input goes to the selected object.
struct IKeyboardHandler {
    virtual ~IKeyboardHandler() = default;
    virtual void OnTextInput(const std::string& text) = 0;
    virtual void OnKey(UiKey key) = 0;
};

// The object at or above start that has a live, active component of type I; null when none.
template <class I>
GameObject* FindHandlerObject(GameObject* start) {
    for (Transform* t = start ? &start->transform() : nullptr; t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject().components()) {
            if (c->IsAlive() && c->isActiveAndEnabled() && dynamic_cast<I*>(c.get()) != nullptr)
                return &t->gameObject();
        }
    }
    return nullptr;
}

// Calls fn on every live, active handler of type I on the object; false when there was none.
template <class I, class F>
bool ExecuteOn(GameObject* target, F&& fn) {
    if (target == nullptr || !target->IsAlive()) return false;
    bool any = false;
    // Handlers may add components; walk a copy.
    std::vector<Handle<Component>> list;
    for (const auto& c : target->components()) list.emplace_back(c.get());
    for (const Handle<Component>& h : list) {
        Component* c = h.get();
        if (c == nullptr || !c->isActiveAndEnabled()) continue;
        if (I* handler = dynamic_cast<I*>(c)) {
            any = true;
            fn(*handler);
        }
    }
    return any;
}

}  // namespace engine::ui
