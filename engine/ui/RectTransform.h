// The rectangle of an interface object, placed in its parent's rectangle; drives the object's Transform.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/ui/RectGeometry.h"

namespace engine::ui {

class RectTransform : public Component {
public:
    const RectData& data() const { return data_; }
    void SetData(const RectData& data);

    Vec2 anchorMin() const { return data_.anchorMin; }
    Vec2 anchorMax() const { return data_.anchorMax; }
    Vec2 pivot() const { return data_.pivot; }
    Vec2 anchoredPosition() const { return data_.anchoredPosition; }
    Vec2 sizeDelta() const { return data_.sizeDelta; }
    void SetAnchorMin(Vec2 v);
    void SetAnchorMax(Vec2 v);
    void SetPivot(Vec2 v);
    void SetAnchoredPosition(Vec2 v);
    void SetSizeDelta(Vec2 v);
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    void SetInsetAndSizeFromParentEdge(RectEdge edge, float inset, float size);

    // In the object's own space, the pivot at the origin.
    Rect rect() const;
    // The parent's rect, or an empty one at the origin for a root.
    Rect parentRect() const;
    RectTransform* parentRectTransform() const;

    // World-space corners: bottom-left, top-left, top-right, bottom-right.
    void GetWorldCorners(Vec3 (&corners)[4]) const;
    // The world-space box that holds the four corners.
    Rect GetWorldBounds() const;

    // Puts the Transform's local position where the anchors and pivot say; the interface system calls it
    // before layout and drawing. A move made through the Transform since it was last placed (a tween, a
    // world position) is first taken into the anchored position; the setters place without that.
    void SyncTransform();
    // The same inside a walk down the tree that has the parent's rect at hand; null when the parent has no
    // rect. Returns this object's rect.
    Rect SyncTransform(const Rect* parentRect);

protected:
    void Awake() override { SyncTransform(); }

private:
    // Places the transform from the data as set, dropping moves made through the transform.
    void Place();
    void PlaceIn(Rect parentRect);
    RectData data_;
    Vec2 placedAt_;
    bool placed_ = false;
};

// Reads and writes the "rect" block of templates: anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta.
bool InstallRectTemplateHandler(ComponentRegistry& registry);
inline const bool kestovaRectHandlerInstalled = InstallRectTemplateHandler(ComponentRegistry::Default());

}  // namespace engine::ui
