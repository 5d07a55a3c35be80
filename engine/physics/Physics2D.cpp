/*
 * Tests each collider in the world against a point and keeps the nearest hit. The camera version
 * first turns its screen point into a world point, then runs the same search.
 */
#include "engine/physics/Physics2D.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/render/Camera.h"

namespace engine {

RaycastHit2D Physics2D::Raycast(World& world, Vec2 worldPoint, uint32_t layerMask) {
    RaycastHit2D best;
    float bestZ = 0;
    for (BoxCollider2D* collider : world.FindAll<BoxCollider2D>()) {
        if (!collider->isActiveAndEnabled()) continue;
        const int layer = collider->gameObject().layer();
        // Layer n is bit n of the mask, so layer 5 needs 0x20. The cheap layer test spares the box
        // test.
        if (((layerMask >> layer) & 1u) == 0 || !collider->ContainsWorldPoint(worldPoint)) continue;
        const float z = collider->transform().position().z;
        // Strictly less keeps the earlier of two equal depths; the null test lets the first hit in
        // whatever its z.
        if (best.collider == nullptr || z < bestZ) {
            best = {collider, worldPoint};
            bestZ = z;
        }
    }
    return best;
}

RaycastHit2D Physics2D::RaycastFromCamera(const Camera& camera, Vec2 screenPoint) {
    const Vec3 world = camera.ScreenToWorldPoint(Vec3(screenPoint.x, screenPoint.y, 0));
    return Raycast(camera.world(), {world.x, world.y}, camera.cullingMask);
}

}  // namespace engine
