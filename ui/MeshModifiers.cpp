/*
 * Each ModifyMesh here edits a graphic's finished vertices in place: two rewrite positions, one
 * rewrites colours, and none adds or removes vertices. The bend and the mirror leave the mesh
 * alone when the object has no RectTransform. The mirror's setters only store a flag and mark the
 * graphic's vertices dirty, so the flip happens when ModifyMesh next runs.
 */
#include "ui/MeshModifiers.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace kestova {

void UICurved::ModifyMesh(engine::ui::UiMesh& mesh) {
    if (!isActiveAndEnabled() || mesh.vertices.empty()) return;
    auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
    if (rt == nullptr) return;
    const engine::Rect r = rt->rect();
    // A zero-width rectangle has no left-to-right run to bend along.
    if (r.width <= 0) return;
    const float pivot = rt->data().pivot.x;
    // Adding width * pivot turns the pivot-relative x into a distance from the left edge, so the
    // curve is read at 0 on the left and 1 on the right. With width 200 and pivot 0.5, x = -50
    // gives (100 - 50) / 200 = 0.25; a curve value of 0.1 there moves the vertex by a tenth of the
    // height.
    for (engine::ui::UiVertex& v : mesh.vertices)
        v.position.y += curveForText.Evaluate((r.width * pivot + v.position.x) / r.width) * r.height;
}

void UIGradient::ModifyMesh(engine::ui::UiMesh& mesh) {
    if (!isActiveAndEnabled() || mesh.vertices.empty()) return;
    // Our meshes are indexed quads; a tail that is not a whole quad is left alone.
    for (size_t q = 0; q + 4 <= mesh.vertices.size(); q += 4) {
        float low = mesh.vertices[q].position.y, high = low;
        for (size_t i = q; i < q + 4; ++i) {
            low = std::min(low, mesh.vertices[i].position.y);
            high = std::max(high, mesh.vertices[i].position.y);
        }
        const float height = high - low;
        for (size_t i = q; i < q + 4; ++i) {
            // A flat quad has no height to divide by, so all of it takes bottomColor.
            const float t = height > 0 ? (mesh.vertices[i].position.y - low) / height : 0.0f;
            mesh.vertices[i].color = engine::ui::ToColor32(engine::Lerp(bottomColor, topColor, t));
        }
    }
}

void UIFlippable::SetHorizontal(bool value) {
    _horizontal = value;
    if (auto* g = gameObject().GetComponent<engine::ui::Graphic>()) g->SetVerticesDirty();
}

void UIFlippable::SetVertical(bool value) {
    _veritical = value;
    if (auto* g = gameObject().GetComponent<engine::ui::Graphic>()) g->SetVerticesDirty();
}

void UIFlippable::ModifyMesh(engine::ui::UiMesh& mesh) {
    auto* rt = gameObject().GetComponent<engine::ui::RectTransform>();
    if (rt == nullptr) return;
    const engine::Vec2 c = rt->rect().center();
    for (engine::ui::UiVertex& v : mesh.vertices) {
        // Mirrors about the rectangle's centre, not the pivot: with c.x = 10, x = 4 becomes 4 + 2
        // * 6 = 16.
        if (_horizontal) v.position.x = v.position.x + 2 * (c.x - v.position.x);
        if (_veritical) v.position.y = v.position.y + 2 * (c.y - v.position.y);
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UICurved, Field("curveForText", &UICurved::curveForText));
KESTOVA_DEFINE_COMPONENT(UIGradient, Field("topColor", &UIGradient::topColor),
                         Field("bottomColor", &UIGradient::bottomColor));
KESTOVA_DEFINE_COMPONENT(UIFlippable, Field("_horizontal", &UIFlippable::_horizontal),
                         Field("_veritical", &UIFlippable::_veritical));

}  // namespace kestova
