// Ray casts against 2D box colliders: through a world point, or from a camera through a screen point.
#pragma once

#include <cstdint>

#include "engine/core/Math.h"

namespace engine {

class World;
class Camera;
class BoxCollider2D;

struct RaycastHit2D {
    BoxCollider2D* collider = nullptr;
    Vec2 point;
    explicit operator bool() const { return collider != nullptr; }
};

class Physics2D {
public:
    // The first enabled collider on an active object of `layerMask` containing the point: the one
    // nearest the viewer (lowest z), the earliest made among equals.
    static RaycastHit2D Raycast(World& world, Vec2 worldPoint, uint32_t layerMask = 0xFFFFFFFFu);
    // The same through a screen point of `camera`, limited to the layers it draws.
    static RaycastHit2D RaycastFromCamera(const Camera& camera, Vec2 screenPoint);
};

}  // namespace engine
