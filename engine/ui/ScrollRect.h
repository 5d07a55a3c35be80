// A scroll view: drags move the content inside the viewport, with elastic or clamped edges and inertia.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"
#include "engine/ui/UiEvent.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

class ScrollRect : public Component {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Handle<RectTransform> content;
    // The visible area; the scroll view's own rect unless set.
    Handle<RectTransform> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  // seconds to spring back
    bool inertia = true;
    float decelerationRate = 0.135f;  // share of the speed kept after one second
    Handle<Scrollbar> horizontalScrollbar;
    Handle<Scrollbar> verticalScrollbar;
    // Canvas units the content moves per notch of the mouse wheel while the pointer is over the view.
    float scrollSensitivity = 40;

    // A wheel turn of `notches` (positive away from the user) scrolls a vertical view towards its top and a
    // horizontal-only one towards its left end.
    void OnScroll(float notches);

    // 0 shows the content's left (bottom) edge, 1 its right (top) edge.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(Vec2 position);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void SetHorizontalNormalizedPosition(float x);
    void SetVerticalNormalizedPosition(float y);
    Vec2 velocity() const { return velocity_; }
    void StopMovement() { velocity_ = {}; }
    bool isDragging() const { return dragging_; }

    UiEvent<Vec2>& onValueChanged() { return onValueChanged_; }

    // Drag handling; widgets inside pass their drags on here.
    void OnBeginDrag(const PointerEventData& e);
    void OnDrag(const PointerEventData& e);
    void OnEndDrag(const PointerEventData& e);

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vec2 min;
        Vec2 max;
    };
    RectTransform* viewRect() const;
    Bounds ViewBounds() const;
    Bounds ContentBounds() const;
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentPosition(Vec2 anchored);
    void SyncScrollbars();

    bool dragging_ = false;
    Vec2 pointerStartLocal_;
    Vec2 contentStart_;
    Vec2 velocity_;
    Vec2 prevPosition_;
    Vec2 lastNotified_{-1e9f, -1e9f};
    bool hasPrev_ = false;
    UiEvent<Vec2> onValueChanged_;
};

KESTOVA_DECLARE_COMPONENT(ScrollRect);

}  // namespace engine::ui
