/*
 * Binds a canvas to its object, adding one if needed, and on Awake applies the render mode and the
 * UI camera. The canvas is resolved on demand and cached, so canvas() also works before Awake.
 */
#include "ui/BackgroundCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "ui/UiCamera.h"

namespace kestova {

engine::ui::Canvas& BackgroundCanvas::canvas() {
    if (auto* c = Canvas.get()) return *c;
    auto* c = gameObject().GetComponent<engine::ui::Canvas>();
    if (c == nullptr) c = &gameObject().AddComponent<engine::ui::Canvas>();
    Canvas = engine::Handle<engine::ui::Canvas>(c);
    return *c;
}

void BackgroundCanvas::Awake() {
    SceneCanvas::Awake();
    if (auto* s = gameObject().GetComponent<engine::ui::CanvasScaler>())
        CanvasScaler = engine::Handle<engine::ui::CanvasScaler>(s);
    engine::ui::Canvas& c = canvas();
    // Replaces whatever mode the canvas component had; set _renderMode before Awake to choose
    // another.
    c.renderMode = _renderMode;
    // Without the camera the canvas still shows, as an overlay.
    c.worldCamera = engine::Handle<engine::Camera>(UiCamera::Find(world()));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(BackgroundCanvas, Field("_renderMode", &BackgroundCanvas::_renderMode));

}  // namespace kestova
