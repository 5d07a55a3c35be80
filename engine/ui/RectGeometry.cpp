/*
 * Converts between anchor data and rectangles by plain arithmetic, with the parent's rect passed
 * in and y running upward. LocalRect gives the size and PivotInParent the place; the two setters
 * solve the same equations backwards for a wanted result.
 */
#include "engine/ui/RectGeometry.h"

namespace engine::ui {
namespace {
float& Component(Vec2& v, Axis a) {
    return a == Axis::Horizontal ? v.x : v.y;
}
float ParentSize(Rect r, Axis a) {
    return a == Axis::Horizontal ? r.width : r.height;
}
}  // namespace

Rect LocalRect(const RectData& d, Rect parent) {
    // The anchor span stretches with the parent: width 400, anchors 0.25 to 0.75 and delta -20
    // give 180.
    float w = parent.width * (d.anchorMax.x - d.anchorMin.x) + d.sizeDelta.x;
    float h = parent.height * (d.anchorMax.y - d.anchorMin.y) + d.sizeDelta.y;
    return {-d.pivot.x * w, -d.pivot.y * h, w, h};
}

Vec2 PivotInParent(const RectData& d, Rect parent) {
    Vec2 anchor{d.anchorMin.x + (d.anchorMax.x - d.anchorMin.x) * d.pivot.x,
                d.anchorMin.y + (d.anchorMax.y - d.anchorMin.y) * d.pivot.y};
    return {parent.x + parent.width * anchor.x + d.anchoredPosition.x,
            parent.y + parent.height * anchor.y + d.anchoredPosition.y};
}

void SetSizeWithCurrentAnchors(RectData& d, Axis axis, float size, Rect parent) {
    Component(d.sizeDelta, axis) =
        size - ParentSize(parent, axis) * (Component(d.anchorMax, axis) - Component(d.anchorMin, axis));
}

void SetInsetAndSizeFromParentEdge(RectData& d, RectEdge edge, float inset, float size) {
    Axis axis = edge == RectEdge::Left || edge == RectEdge::Right ? Axis::Horizontal : Axis::Vertical;
    bool far = edge == RectEdge::Right || edge == RectEdge::Top;
    float anchor = far ? 1.f : 0.f;
    // With both anchors on one edge the span is zero, so the size delta is the size itself.
    Component(d.anchorMin, axis) = anchor;
    Component(d.anchorMax, axis) = anchor;
    Component(d.sizeDelta, axis) = size;
    float pivot = Component(d.pivot, axis);
    // The anchored position locates the pivot, not the edge: inset 10, size 100 and pivot 0.5 give
    // 60 from the near edge and -60 from the far one.
    Component(d.anchoredPosition, axis) = far ? -inset - size * (1 - pivot) : inset + size * pivot;
}

}  // namespace engine::ui
