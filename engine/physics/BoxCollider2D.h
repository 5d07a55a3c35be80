// A rectangle on its object's plane that ray casts and pointer picking can hit; off while disabled.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace engine {

class BoxCollider2D : public Component {
public:
    // In the object's local units, centred on `offset`.
    Vec2 size{1, 1};
    Vec2 offset;

    bool ContainsWorldPoint(Vec2 world) const;
};

KESTOVA_DECLARE_COMPONENT(BoxCollider2D);

}  // namespace engine
