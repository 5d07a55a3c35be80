// Rectangle placement of interface objects inside their parent: anchors, pivot, anchored position, size
// delta.
#pragma once

#include "engine/ui/UiTypes.h"

namespace engine::ui {

enum class Axis { Horizontal = 0, Vertical = 1 };
enum class RectEdge { Left, Right, Top, Bottom };

struct RectData {
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
    friend bool operator==(const RectData&, const RectData&) = default;
};

// The rectangle in the object's own space: the pivot is at the origin.
Rect LocalRect(const RectData& data, Rect parentRect);
// Where the pivot lies in the parent's space (the parent's own rect coordinates).
Vec2 PivotInParent(const RectData& data, Rect parentRect);
// Keeps the anchors and changes the size delta so the rect gets this size along the axis.
void SetSizeWithCurrentAnchors(RectData& data, Axis axis, float size, Rect parentRect);
// Anchors the rect to one parent edge, inset from it, with this size along that edge's axis.
void SetInsetAndSizeFromParentEdge(RectData& data, RectEdge edge, float inset, float size);

}  // namespace engine::ui
