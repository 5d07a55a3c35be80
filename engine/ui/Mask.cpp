/*
 * Finds an object's clip by walking up its ancestors and intersecting the world bounds of those
 * with an active mask of either kind. Bounds are axis-aligned, so a rotated mask clips by the box
 * around it.
 */
#include "engine/ui/Mask.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
    // Rects that do not meet get zero size rather than a negative one, and further intersections
    // keep it at zero.
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

std::optional<Rect> ClipRectOf(const engine::GameObject& object) {
    std::optional<Rect> clip;
    for (const Transform* t = object.transform().parent(); t != nullptr; t = t->parent()) {
        const engine::GameObject& go = t->gameObject();
        bool masks = false;
        if (Mask* m = go.GetComponent<Mask>(); m != nullptr && m->isActiveAndEnabled()) masks = true;
        if (RectMask2D* m = go.GetComponent<RectMask2D>(); m != nullptr && m->isActiveAndEnabled())
            masks = true;
        if (!masks) continue;
        RectTransform* rt = go.GetComponent<RectTransform>();
        // Without a rect there is no area to clip to, so the mask has no effect.
        if (rt == nullptr) continue;
        Rect r = rt->GetWorldBounds();
        clip = clip ? Intersect(*clip, r) : r;
    }
    return clip;
}

}  // namespace engine::ui

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(Mask, Field("showMaskGraphic", &Mask::showMaskGraphic));
KESTOVA_DEFINE_COMPONENT(RectMask2D);

}  // namespace engine::ui
