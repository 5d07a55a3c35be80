// Showing a camera's picture inside the interface: through a raw image at start, or from a camera at
// creation; and a full-screen pass after a camera.
#pragma once

#include <memory>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace kestova {

class UIRenderImage : public engine::Component {
public:
    // The camera of this object's children unless set.
    engine::Handle<engine::Camera> _Camera;
    std::shared_ptr<engine::Texture> targetTexture;
    engine::Handle<engine::ui::RawImage> rawImage;

protected:
    void Start() override;
};

class UICanvas3D : public engine::Component {
public:
    engine::Handle<engine::ui::RawImage> RawImage;
    std::shared_ptr<engine::Texture> renderTexture;

protected:
    void Awake() override;
};

// The full-screen pass of the camera on its object: what the camera drew is copied to its target through the
// material. Without a material, or disabled, the camera draws straight to its target.
class CamRendImage : public engine::Component {
public:
    std::shared_ptr<engine::Material> m_mat;

protected:
    // Hands the material to the camera before each frame is drawn, so a material set later still counts.
    void LateUpdate() override;
    void OnDisable() override;
};

KESTOVA_DECLARE_COMPONENT(UIRenderImage);
KESTOVA_DECLARE_COMPONENT(UICanvas3D);
KESTOVA_DECLARE_COMPONENT(CamRendImage);

}  // namespace kestova
