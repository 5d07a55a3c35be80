// Receives the pointer events routed to its object (or to a child without a handler of its own).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/input/PointerEvent.h"

namespace engine {

class PointerHandler : public Component {
public:
    Event<const PointerEventData&> onPointerDown;
    Event<const PointerEventData&> onPointerUp;
    Event<const PointerEventData&> onPointerClick;
    Event<const PointerEventData&> onPointerEnter;
    Event<const PointerEventData&> onPointerExit;
    Event<const PointerEventData&> onBeginDrag;
    Event<const PointerEventData&> onDrag;
    Event<const PointerEventData&> onEndDrag;
};

// Finds what lies under a screen point; the input system asks each one in order.
class PointerRaycaster {
public:
    virtual ~PointerRaycaster() = default;
    // Lower orders are asked first (interface before the world).
    virtual int raycastOrder() const { return 0; }
    virtual GameObject* Raycast(Vec2 screenPosition) = 0;
};

}  // namespace engine
