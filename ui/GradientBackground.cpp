/*
 * Splits one camera's picture in two: a new camera drawn earlier shows a coloured plane on a layer
 * of its own, and the camera holding the component draws over it. Awake builds both objects once
 * and keeps a handle to the plane's mesh filter. UpdateColor writes the mesh through that handle,
 * so it can be called again after the colours change.
 */
#include "ui/GradientBackground.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"

namespace kestova {

void GradientBackground::Awake() {
    auto* camera = gameObject().GetComponent<engine::Camera>();
    // Keeps the shifts below within 32 bits; a configured 40 becomes 31.
    gradientLayer = std::clamp(gradientLayer, 0, 31);
    if (camera == nullptr) {
        engine::LogError("Must attach GradientBackground script to the camera");
        return;
    }
    // Clearing only depth keeps the colours that the earlier camera has drawn. The layer leaves
    // this camera's mask so the plane is not drawn twice.
    camera->clearFlags = engine::CameraClearFlags::DepthOnly;
    camera->cullingMask &= ~(1u << gradientLayer);

    engine::Camera* main = engine::Camera::main(world());
    engine::Transform* parent = main != nullptr ? main->transform().parent() : nullptr;

    engine::GameObject& camObject = world().CreateObject("Gradient Cam");
    camObject.transform().SetPosition(camera->transform().position());
    auto& gradientCam = camObject.AddComponent<engine::Camera>();
    gradientCam.depth = (main != nullptr ? main->depth : camera->depth) - 1;
    gradientCam.cullingMask = 1u << gradientLayer;
    gradientCam.orthographicSize = camera->orthographicSize;
    camObject.transform().SetParent(parent, true);

    engine::GameObject& plane = world().CreateObject("Gradient Plane");
    // Our cameras are orthographic: the plane sits at the camera and is scaled to fill its view.
    plane.transform().SetPosition(camera->transform().position() + engine::Vec3{0, 0, 1});
    const float half = camera->orthographicSize;
    // The mesh reaches 0.577 up and down, so this scale makes it reach exactly the orthographic
    // size: for 5 the scale is about 8.67, and 0.577 * 8.67 is 5.
    plane.transform().SetLocalScale({half / 0.577f, half / 0.577f, 1});
    auto& filter = plane.AddComponent<engine::MeshFilter>();
    auto& renderer = plane.AddComponent<engine::MeshRenderer>();
    renderer.sharedMaterial.asset = std::make_shared<engine::Material>("Gradient", "Basic Color");
    plane.SetLayer(gradientLayer);
    plane.transform().SetParent(parent, true);
    MeshFilter = engine::Handle<engine::MeshFilter>(filter);
    UpdateColor();
}

void GradientBackground::UpdateColor() {
    engine::MeshFilter* filter = MeshFilter.get();
    // Before Awake has made the plane, or once it is gone, a colour change has nothing to write
    // to.
    if (filter == nullptr) return;
    filter->mesh.vertices = {{-100, 0.577f, 1}, {100, 0.577f, 1}, {-100, -0.577f, 1}, {100, -0.577f, 1}};
    filter->mesh.colors = {topColor, topColor, bottomColor, bottomColor};
    filter->mesh.triangles = {0, 1, 2, 1, 3, 2};
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(GradientBackground, Field("topColor", &GradientBackground::topColor),
                         Field("bottomColor", &GradientBackground::bottomColor),
                         Field("gradientLayer", &GradientBackground::gradientLayer));

}  // namespace kestova
