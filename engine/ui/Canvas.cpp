/*
 * Works out a canvas's place among nested canvases and the camera it draws through, and gives its
 * object a rect transform when there is none. Both hierarchy walks start at the parent, so a
 * canvas never counts itself as its own ancestor.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Canvas::Awake() {
    if (gameObject().GetComponent<RectTransform>() == nullptr) gameObject().AddComponent<RectTransform>();
}

Camera* Canvas::drawingCamera() const {
    if (renderMode != RenderMode::ScreenSpaceCamera) return nullptr;
    Camera* camera = worldCamera.get();
    // An empty handle or an inactive camera gives the same null as overlay mode, so callers need
    // only one test.
    return camera != nullptr && camera->isActiveAndEnabled() ? camera : nullptr;
}

bool Canvas::isRootCanvas() const {
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        if (t->gameObject().GetComponent<Canvas>() != nullptr) return false;
    }
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* t = transform().parent(); t != nullptr; t = t->parent()) {
        // Each canvas found replaces the last, so the outermost wins: with A over B over C, asking
        // C steps from C to B to A.
        if (Canvas* c = t->gameObject().GetComponent<Canvas>()) root = c;
    }
    return root;
}

RectTransform& Canvas::rectTransform() const {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) rt = &gameObject().AddComponent<RectTransform>();
    return *rt;
}

}  // namespace engine::ui

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(Canvas, Field("sortingOrder", &Canvas::sortingOrder),
                         Field("renderMode", &Canvas::renderMode),
                         Field("planeDistance", &Canvas::planeDistance));
KESTOVA_DEFINE_COMPONENT(GraphicRaycaster);

}  // namespace engine::ui
