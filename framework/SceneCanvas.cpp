/*
 * Forwards drawing order, ray caster switch and alpha to the components on the same object, with
 * private fields as the fallback. The first two setters write the field and then the component if
 * it exists, while getters prefer the component, so a change made directly on a component is what
 * callers see. Transitions use Alpha, SetAlpha, ReferenceHeight and Root.
 */
#include "framework/SceneCanvas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/CanvasScaler.h"

namespace kestova {

void SceneCanvas::UpdateLayer(int layer) {
    sortingOrder_ = layer;
    if (auto* c = gameObject().GetComponent<engine::ui::Canvas>()) c->sortingOrder = layer;
}

int SceneCanvas::GetLayer() const {
    const auto* c = gameObject().GetComponent<engine::ui::Canvas>();
    return c ? c->sortingOrder : sortingOrder_;
}

void SceneCanvas::SetGraphicRaycaster(bool raycaster) {
    raycaster_ = raycaster;
    if (auto* r = gameObject().GetComponent<engine::ui::GraphicRaycaster>()) r->SetEnabled(raycaster);
}

bool SceneCanvas::GetGraphicRaycaster() const {
    const auto* r = gameObject().GetComponent<engine::ui::GraphicRaycaster>();
    return r ? r->enabled() : raycaster_;
}

float SceneCanvas::Alpha() const {
    const auto* g = gameObject().GetComponent<engine::ui::CanvasGroup>();
    return g ? g->alpha : alpha_;
}

void SceneCanvas::SetAlpha(float alpha) {
    alpha_ = alpha;
    // Without a Canvas no group is added, so a headless screen keeps its alpha in alpha_ alone.
    auto* g = gameObject().GetComponent<engine::ui::CanvasGroup>();
    // A drawn canvas gets its alpha group when an effect first needs one.
    if (!g && gameObject().GetComponent<engine::ui::Canvas>())
        g = &gameObject().AddComponent<engine::ui::CanvasGroup>();
    if (g) g->alpha = alpha;
}

float SceneCanvas::ReferenceHeight() const {
    const auto* s = gameObject().GetComponent<engine::ui::CanvasScaler>();
    // Slides measure their distances from this height, so a screen without a scaler moves by the
    // stored value, 1080 unless changed.
    return s ? s->referenceResolution().y : referenceHeight_;
}

engine::Transform* SceneCanvas::Root() const {
    return transform().childCount() > 0 ? transform().GetChild(0) : nullptr;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SceneCanvas);

}  // namespace kestova
