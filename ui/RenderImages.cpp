/*
 * Links cameras to the interface through render targets the size of the screen: a target is
 * created, set as the camera's output and handed to a raw image as its texture. That size is read
 * once, in Awake or Start, so the target does not follow a later change of screen size. The
 * full-screen pass works without a target here: LateUpdate puts a material on the camera and
 * OnDisable takes it off.
 */
#include "ui/RenderImages.h"

#include "engine/core/GameObject.h"
#include "engine/render/RenderSystem.h"

namespace kestova {
namespace {

engine::PixelSize ScreenPixels() {
    if (engine::RenderSystem* render = engine::RenderSystem::Current()) return render->screenSize();
    return {1280, 720};
}

}  // namespace

void UIRenderImage::Start() {
    targetTexture = engine::Texture::CreateRenderTarget(ScreenPixels(), gameObject().name());
    engine::Camera* camera = _Camera.get();
    if (camera == nullptr) {
        camera = gameObject().GetComponentInChildren<engine::Camera>(true);
        _Camera = engine::Handle<engine::Camera>(camera);
    }
    if (camera != nullptr) camera->targetTexture = targetTexture;
    if (auto* image = gameObject().GetComponent<engine::ui::RawImage>()) {
        rawImage = engine::Handle<engine::ui::RawImage>(image);
        image->texture = targetTexture;
        image->SetNativeSize();
        image->SetVerticesDirty();
    }
}

void UICanvas3D::Awake() {
    renderTexture = engine::Texture::CreateRenderTarget(ScreenPixels(), gameObject().name());
    if (auto* camera = gameObject().GetComponent<engine::Camera>()) camera->targetTexture = renderTexture;
    if (auto* image = RawImage.get()) {
        image->texture = renderTexture;
        image->SetVerticesDirty();
    }
}

void CamRendImage::LateUpdate() {
    if (auto* camera = gameObject().GetComponent<engine::Camera>()) camera->fullScreenPass = m_mat;
}

// Once disabled, LateUpdate no longer runs, but the camera would keep the material it was last
// given, so it is cleared here.
void CamRendImage::OnDisable() {
    if (auto* camera = gameObject().GetComponent<engine::Camera>()) camera->fullScreenPass = nullptr;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIRenderImage, Field("_Camera", &UIRenderImage::_Camera));
KESTOVA_DEFINE_COMPONENT(UICanvas3D, Field("RawImage", &UICanvas3D::RawImage));
KESTOVA_DEFINE_COMPONENT(CamRendImage);

}  // namespace kestova
