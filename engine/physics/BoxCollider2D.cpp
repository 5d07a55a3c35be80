#include "engine/physics/BoxCollider2D.h"

#include <cmath>

#include "engine/core/GameObject.h"

namespace engine {

bool BoxCollider2D::ContainsWorldPoint(Vec2 world) const {
    // The box lies in the object's plane: find where the point along the view axis meets it.
    const Mat4 toLocal = transform().worldToLocal();
    const Vec3 a = toLocal.MultiplyPoint(Vec3(world.x, world.y, 0));
    const Vec3 b = toLocal.MultiplyPoint(Vec3(world.x, world.y, 1));
    Vec3 local = a;
    if (std::fabs(b.z - a.z) > 1e-6f) local = a + (b - a) * (-a.z / (b.z - a.z));
    const float dx = std::fabs(local.x - offset.x), dy = std::fabs(local.y - offset.y);
    return dx <= size.x / 2 && dy <= size.y / 2;
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(BoxCollider2D, Field("size", &BoxCollider2D::size),
                         Field("offset", &BoxCollider2D::offset));

}  // namespace engine
