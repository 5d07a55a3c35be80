#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace engine {
namespace {
// Used when nothing tells the screen size (no render system running).
constexpr PixelSize kFallbackScreen{1280, 720};
}  // namespace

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

float Camera::worldPerPixel() const {
    const PixelSize size = pixelSize();
    return size.height > 0 ? 2 * orthographicSize / static_cast<float>(size.height) : 0.f;
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    const PixelSize size = pixelSize();
    const Vec3 local = transform().worldToLocal().MultiplyPoint(world);
    const float perUnit = 1 / worldPerPixel();
    return {size.width * 0.5f + local.x * perUnit, size.height * 0.5f - local.y * perUnit, local.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
    const PixelSize size = pixelSize();
    const float perPixel = worldPerPixel();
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
