/*
 * Finishes the base canvas's wake-up by finding or adding a raycaster on the same object and
 * keeping a handle to it.
 */
#include "ui/UICanvas.h"

#include "engine/core/GameObject.h"

namespace kestova {

void UICanvas::Awake() {
    BackgroundCanvas::Awake();
    auto* r = gameObject().GetComponent<engine::ui::GraphicRaycaster>();
    if (r == nullptr) r = &gameObject().AddComponent<engine::ui::GraphicRaycaster>();
    Raycaster = engine::Handle<engine::ui::GraphicRaycaster>(r);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UICanvas, Field("_renderMode", &UICanvas::_renderMode));

}  // namespace kestova
