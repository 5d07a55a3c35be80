/*
 * Holds the shared state and mesh building of everything drawn on a canvas. Setters only mark the
 * mesh dirty; Rebuild does the work by clearing it, letting the subclass fill it, and passing it
 * through the spotlight cut and the mesh effects. Shadow, Outline and Gradient are such effects
 * and forward their fields to mesh functions.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/MeshEffects.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/SpotlightMesh.h"

namespace engine::ui {

void Graphic::SetColor(Color c) {
    color_ = c;
    verticesDirty_ = true;
}

void Graphic::SetMaterial(std::shared_ptr<Material> m) {
    material_ = std::move(m);
    verticesDirty_ = true;
}

void Graphic::SetLayoutDirty() {
    verticesDirty_ = true;
}

// Adds the missing component on first use, so callers get a valid reference even on a plain
// object.
RectTransform& Graphic::rectTransform() const {
    RectTransform* rt = gameObject().GetComponent<RectTransform>();
    if (rt == nullptr) rt = &gameObject().AddComponent<RectTransform>();
    return *rt;
}

Canvas* Graphic::canvas() const {
    return gameObject().GetComponentInParent<Canvas>();
}

void Graphic::OnPopulateMesh(UiMesh& mesh) {
    Rect r = rectTransform().rect();
    Color32 c = ToColor32(color_);
    // Corners run clockwise from the top-left. Rect y points up while v points down, so yMax pairs
    // with v 0.
    mesh.AddQuad({{r.x, r.yMax()}, c, {0, 0}}, {{r.xMax(), r.yMax()}, c, {1, 0}},
                 {{r.xMax(), r.y}, c, {1, 1}}, {{r.x, r.y}, c, {0, 1}});
}

void Graphic::Rebuild() {
    mesh_.Clear();
    OnPopulateMesh(mesh_);
    // The cut comes before the effects, so they work on the mesh with the hole already in it.
    if (material_ && material_->shaderName == kSpotlightShader) CutSpotlight(mesh_, *this);
    // Each enabled effect changes the result of the one before, so their order on the object
    // matters.
    for (MeshEffect* effect : gameObject().GetComponents<MeshEffect>()) {
        if (effect->isActiveAndEnabled()) effect->ModifyMesh(mesh_);
    }
    // Cleared last, so setters called while the mesh is being filled do not ask for another
    // rebuild.
    verticesDirty_ = false;
}

void Shadow::ModifyMesh(UiMesh& mesh) {
    ApplyShadow(mesh, effectColor, effectDistance, useGraphicAlpha);
}

void Outline::ModifyMesh(UiMesh& mesh) {
    ApplyOutline(mesh, effectColor, effectDistance, useGraphicAlpha);
}

void Gradient::ModifyMesh(UiMesh& mesh) {
    ApplyGradient(mesh, topColor, bottomColor);
}

}  // namespace engine::ui

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(Shadow, Field("effectColor", &Shadow::effectColor),
                         Field("effectDistance", &Shadow::effectDistance),
                         Field("useGraphicAlpha", &Shadow::useGraphicAlpha));
KESTOVA_DEFINE_COMPONENT(Outline, Field("effectColor", &Outline::effectColor),
                         Field("effectDistance", &Outline::effectDistance),
                         Field("useGraphicAlpha", &Outline::useGraphicAlpha));
KESTOVA_DEFINE_COMPONENT(Gradient, Field("topColor", &Gradient::topColor),
                         Field("bottomColor", &Gradient::bottomColor));

}  // namespace engine::ui
