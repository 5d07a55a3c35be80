// What a pointer handler is told: where the pointer is, where it went down, and who it went down on.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace engine {

class GameObject;

struct PointerEventData {
    // 0 for the mouse; touches count from 1.
    int pointerId = 0;
    // Screen pixels, origin top-left, y down.
    Vec2 position;
    Vec2 pressPosition;
    Vec2 delta;
    bool dragging = false;
    Handle<GameObject> pressTarget;
    Handle<GameObject> hoverTarget;
    // A handler may mark the event as used so later listeners can leave it alone.
    mutable bool used = false;
    void Use() const { used = true; }
};

// Raw input as it arrives from SDL or from a test, before it is routed to objects.
struct RawInput {
    enum class Kind { PointerDown, PointerUp, PointerMove, Scroll, BackKey };
    Kind kind = Kind::PointerMove;
    int pointerId = 0;
    Vec2 position;
    float scroll = 0;
};

}  // namespace engine
