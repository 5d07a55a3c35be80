/*
 * Converts between world positions and screen pixels for an orthographic camera. Both directions
 * take their scale from the target's pixel height and orthographicSize, so they undo each other
 * only while the camera's placement, size and target stay the same.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
// Used when nothing tells the screen size (no render system running).
constexpr PixelSize kFallbackScreen{1280, 720};
}  // namespace

// The tag wins wherever the camera stands in the list; the first enabled camera is remembered only
// as a fallback.
Camera* Camera::main(World& world) {
    Camera* first = nullptr;
    for (Camera* camera : world.FindAll<Camera>()) {
        if (!camera->isActiveAndEnabled()) continue;
        if (camera->gameObject().tag() == "MainCamera") return camera;
        if (first == nullptr) first = camera;
    }
    return first;
}

PixelSize Camera::pixelSize() const {
    if (targetTexture) return {targetTexture->width(), targetTexture->height()};
    if (RenderSystem* system = RenderSystem::Current()) return system->screenSize();
    return kFallbackScreen;
}

// Size 5 on a 720-pixel-high target shows 10 units, about 0.0139 units per pixel. Width plays no
// part: a wider target shows more world at the same scale.
float Camera::worldPerPixel() const {
    const PixelSize size = pixelSize();
    return size.height > 0 ? 2 * orthographicSize / static_cast<float>(size.height) : 0.f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    return ScreenProjection(*this)(world);
}

// A copy of the camera's state: moving or resizing the camera afterwards needs a new projection.
ScreenProjection::ScreenProjection(const Camera& camera)
    : worldToLocal_(camera.transform().worldToLocal()), perUnit_(1 / camera.worldPerPixel()) {
    const PixelSize size = camera.pixelSize();
    halfWidth_ = static_cast<float>(size.width) * 0.5f;
    halfHeight_ = static_cast<float>(size.height) * 0.5f;
}

Vec3 ScreenProjection::operator()(Vec3 world) const {
    const Vec3 local = worldToLocal_.MultiplyPoint(world);
    // Local y points up and screen y down, hence the minus. At 1280x720 and 72 pixels per unit,
    // local (1, 1) lands on (712, 288).
    return {halfWidth_ + local.x * perUnit_, halfHeight_ - local.y * perUnit_, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const PixelSize size = pixelSize();
    const float perPixel = worldPerPixel();
    // The same steps backwards: (712, 288) gives local (1, 1) again, and z is taken as local depth
    // unscaled.
    const Vec3 local{(screen.x - size.width * 0.5f) * perPixel, (size.height * 0.5f - screen.y) * perPixel,
                     screen.z};
    return transform().localToWorld().MultiplyPoint(local);
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(Camera, Field("orthographicSize", &Camera::orthographicSize),
                         Field("cullingMask", &Camera::cullingMask), Field("depth", &Camera::depth),
                         Field("clearFlags", &Camera::clearFlags),
                         Field("backgroundColor", &Camera::backgroundColor));

}  // namespace engine
