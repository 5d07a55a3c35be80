/*
 * Moves a content rect behind a view rect by pointer drags, by the mouse wheel, and by the glide
 * or spring-back that LateUpdate runs between drags. Both rects are measured in the view's own
 * space, and CalculateOffset turns the two boxes into the shift that closes a gap at an edge.
 * OnBeginDrag has to succeed before OnDrag does anything, since it records the start points.
 * LateUpdate also derives the velocity from the content's motion, reports a changed normalized
 * position and refreshes the scrollbars.
 */
#include "engine/ui/ScrollRect.h"

#include "engine/input/InputSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Scrollbar.h"

namespace engine::ui {
namespace {

// Axis 0 is x, anything else y. Returning a reference lets one loop over both axes write a vector
// as well as read it.
template <class V>
auto& On(V& v, int a) {
    return a == 0 ? v.x : v.y;
}

// How far content pulled past an edge shows: less and less the further it is pulled.
float RubberDelta(float overStretching, float viewSize) {
    if (viewSize <= 0) return 0;
    // The result has the sign of the stretch and stays below viewSize: a stretch of 100 in a view
    // of 200 gives (1 - 1 / 1.275) * 200, about 43.
    return (1 - 1 / (std::abs(overStretching) * 0.55f / viewSize + 1)) * viewSize *
           (overStretching < 0 ? -1.f : 1.f);
}


}  // namespace

void ScrollRect::Awake() {
    PointerHandler* h = gameObject().GetComponent<PointerHandler>();
    if (h == nullptr) h = &gameObject().AddComponent<PointerHandler>();
    h->onBeginDrag.Subscribe(*this, [this](const PointerEventData& e) { OnBeginDrag(e); });
    h->onDrag.Subscribe(*this, [this](const PointerEventData& e) { OnDrag(e); });
    h->onEndDrag.Subscribe(*this, [this](const PointerEventData& e) { OnEndDrag(e); });
}

RectTransform* ScrollRect::viewRect() const {
    if (RectTransform* v = viewport.get()) return v;
    return gameObject().GetComponent<RectTransform>();
}

ScrollRect::Bounds ScrollRect::ViewBounds() const {
    RectTransform* v = viewRect();
    if (v == nullptr) return {};
    Rect r = v->rect();
    return {{r.x, r.y}, {r.xMax(), r.yMax()}};
}

// Goes through world space into the view's space, so content scaled or rotated against the view is
// still boxed correctly.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    RectTransform* c = content.get();
    RectTransform* v = viewRect();
    if (c == nullptr || v == nullptr) return {};
    Vec3 corners[4];
    c->GetWorldCorners(corners);
    Bounds b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (const Vec3& w : corners) {
        Vec3 p = v->transform().InverseTransformPoint(w);
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    // Content smaller than the view counts as view-sized, around its pivot.
    Bounds view = ViewBounds();
    Vec2 pivot = c->pivot();
    for (int a = 0; a < 2; ++a) {
        float size = On(b.max, a) - On(b.min, a);
        float viewSize = On(view.max, a) - On(view.min, a);
        // With a height of 60 in a view of 100 and a pivot y of 1, grow is 40: min drops by 40 and
        // max stays, so short content hangs from the top.
        if (size < viewSize) {
            float grow = viewSize - size;
            On(b.min, a) -= grow * On(pivot, a);
            On(b.max, a) += grow * (1 - On(pivot, a));
        }
    }
    return b;
}

// The shift that brings the content back to the view's edges after a move by delta; zero on a
// locked axis. For a view from 0 to 100, content from 10 to 310 gives -10 and content from -220 to
// 80 gives 20. The 0.001 tolerance keeps rounding errors from counting as a gap.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
    Vec2 offset;
    if (movementType == MovementType::Unrestricted) return offset;
    Bounds view = ViewBounds(), c = ContentBounds();
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        float min = On(c.min, a) + On(delta, a), max = On(c.max, a) + On(delta, a);
        float minOffset = On(view.min, a) - min, maxOffset = On(view.max, a) - max;
        if (minOffset < -0.001f)
            On(offset, a) = minOffset;
        else if (maxOffset > 0.001f)
            On(offset, a) = maxOffset;
    }
    return offset;
}

Vec2 ScrollRect::normalizedPosition() const {
    Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float range = (On(c.max, a) - On(c.min, a)) - (On(view.max, a) - On(view.min, a));
        // With nothing to scroll on this axis the division below would blow up, so one of the two
        // ends is reported.
        if (std::abs(range) < 0.0001f) {
            On(out, a) = On(view.min, a) > On(c.min, a) ? 1.f : 0.f;
        } else {
            On(out, a) = (On(view.min, a) - On(c.min, a)) / range;
        }
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 position) {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    Bounds view = ViewBounds(), b = ContentBounds();
    Vec2 anchored = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
        // Content 300 high in a view of 100 hides 200; position 1 wants its bottom 200 below the
        // view's, which lines up the tops. Positions outside 0 to 1 are not clamped and put the
        // content past an edge.
        float hidden = (On(b.max, a) - On(b.min, a)) - (On(view.max, a) - On(view.min, a));
        float wantedMin = On(view.min, a) - On(position, a) * hidden;
        On(anchored, a) += wantedMin - On(b.min, a);
    }
    SetContentPosition(anchored);
    velocity_ = {};
}

// The other axis is handed its present value, which works out to no move there.
void ScrollRect::SetHorizontalNormalizedPosition(float x) {
    SetNormalizedPosition({x, normalizedPosition().y});
}
void ScrollRect::SetVerticalNormalizedPosition(float y) {
    SetNormalizedPosition({normalizedPosition().x, y});
}

void ScrollRect::SetContentPosition(Vec2 anchored) {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    Vec2 now = c->anchoredPosition();
    if (!horizontal) anchored.x = now.x;
    if (!vertical) anchored.y = now.y;
    if (anchored == now) return;
    c->SetAnchoredPosition(anchored);
    SyncScrollbars();
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    RectTransform* v = viewRect();
    if (!isActiveAndEnabled() || content.get() == nullptr || v == nullptr) return;
    // From the press, so the content follows the finger from where it went down, threshold included.
    if (!ScreenPointToLocalPointInRectangle(*v, e.pressPosition, pointerStartLocal_)) return;
    // OnDrag measures from this fixed start instead of adding up steps, so the distance already
    // dragged is not lost while the content is held at an edge.
    contentStart_ = content->anchoredPosition();
    velocity_ = {};
    dragging_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* v = viewRect();
    if (!dragging_ || content.get() == nullptr || v == nullptr) return;
    Vec2 local;
    if (!ScreenPointToLocalPointInRectangle(*v, e.position, local)) return;
    Vec2 position = contentStart_ + (local - pointerStartLocal_);
    // CalculateOffset starts from where the content is now, so it needs the step from there, not
    // the target.
    Vec2 offset = CalculateOffset(position - content->anchoredPosition());
    position = position + offset;
    if (movementType == MovementType::Elastic) {
        Bounds view = ViewBounds();
        if (offset.x != 0) position.x -= offset.x - RubberDelta(offset.x, view.max.x - view.min.x);
        if (offset.y != 0) position.y -= offset.y - RubberDelta(offset.y, view.max.y - view.min.y);
    }
    SetContentPosition(position);
}

void ScrollRect::OnEndDrag(const PointerEventData& e) {
    (void)e;
    // velocity_ is kept, and LateUpdate carries on with it as the glide.
    dragging_ = false;
}

void ScrollRect::OnScroll(float notches) {
    RectTransform* c = content.get();
    if (c == nullptr || notches == 0 || dragging_) return;
    Vec2 position = c->anchoredPosition();
    // The vertical axis wins when both are enabled.
    if (vertical) {
        position.y -= notches * scrollSensitivity;
    } else if (horizontal) {
        position.x += notches * scrollSensitivity;
    } else {
        return;
    }
    // The wheel never pulls past the edges, whatever the movement type.
    if (movementType != MovementType::Unrestricted) position = position + CalculateOffset(position - c->anchoredPosition());
    velocity_ = {};
    SetContentPosition(position);
}

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (c == nullptr) return;
    if (InputSystem* in = InputSystem::Current(); in != nullptr && in->scrollDelta() != 0) {
        RectTransform* v = viewRect();
        if (v != nullptr && RectangleContainsScreenPoint(*v, in->pointerPosition())) OnScroll(in->scrollDelta());
    }
    // Unscaled time keeps the glide and the spring independent of the game's time scale.
    float dt = static_cast<float>(world().time().unscaledDeltaTime);
    Vec2 offset = CalculateOffset({});
    if (!dragging_ && dt > 0 && (offset.x != 0 || offset.y != 0 || velocity_.x != 0 || velocity_.y != 0)) {
        Vec2 position = c->anchoredPosition();
        for (int a = 0; a < 2; ++a) {
            // The spring works even with inertia off, and starts from the current velocity, so a
            // fling runs into it without a jolt.
            if (movementType == MovementType::Elastic && On(offset, a) != 0) {
                float speed = On(velocity_, a);
                On(position, a) =
                    SmoothDamp(On(position, a), On(position, a) + On(offset, a), speed, elasticity, dt);
                if (std::abs(speed) < 1) speed = 0;
                On(velocity_, a) = speed;
            } else if (inertia) {
                // The power of dt makes the slowdown independent of the frame rate: at a rate of
                // 0.135, a speed of 1000 is 135 after one second, however many frames that took.
                // Below one unit per second it stops for good.
                On(velocity_, a) *= std::pow(decelerationRate, dt);
                if (std::abs(On(velocity_, a)) < 1) On(velocity_, a) = 0;
                On(position, a) += On(velocity_, a) * dt;
            } else {
                On(velocity_, a) = 0;
            }
        }
        if (movementType == MovementType::Clamped)
            position = position + CalculateOffset(position - c->anchoredPosition());
        SetContentPosition(position);
    }
    // Blends the measured speed in gradually, a fifth per frame at a dt of 0.02, so one jerky
    // frame before release does not decide the glide. hasPrev_ keeps the first frame from
    // measuring against an unset prevPosition_.
    if (dragging_ && inertia && dt > 0 && hasPrev_) {
        Vec2 now = c->anchoredPosition();
        Vec2 v = (now - prevPosition_) * (1 / dt);
        velocity_ = Lerp(velocity_, v, std::min(1.f, dt * 10));
    }
    prevPosition_ = c->anchoredPosition();
    hasPrev_ = true;
    Vec2 n = normalizedPosition();
    if (!(n == lastNotified_)) {
        // lastNotified_ starts far out of range, so the first pass records the position without
        // telling listeners of a change.
        if (lastNotified_.x > -1e8f) onValueChanged_.Invoke(n);
        lastNotified_ = n;
    }
    SyncScrollbars();
}

void ScrollRect::SyncScrollbars() {
    Bounds view = ViewBounds(), c = ContentBounds();
    Vec2 n = normalizedPosition();
    if (Scrollbar* h = horizontalScrollbar.get()) {
        float size = c.max.x - c.min.x;
        // The handle covers the visible share: a view of 100 over content of 400 gives 0.25.
        h->SetSize(size > 0 ? std::clamp((view.max.x - view.min.x) / size, 0.f, 1.f) : 1);
        h->SetValueWithoutNotify(n.x);
    }
    if (Scrollbar* v = verticalScrollbar.get()) {
        float size = c.max.y - c.min.y;
        v->SetSize(size > 0 ? std::clamp((view.max.y - view.min.y) / size, 0.f, 1.f) : 1);
        v->SetValueWithoutNotify(n.y);
    }
}

}  // namespace engine::ui

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(
    ScrollRect, Field("content", &ScrollRect::content), Field("viewport", &ScrollRect::viewport),
    Field("horizontal", &ScrollRect::horizontal), Field("vertical", &ScrollRect::vertical),
    Field("movementType", &ScrollRect::movementType), Field("elasticity", &ScrollRect::elasticity),
    Field("scrollSensitivity", &ScrollRect::scrollSensitivity), Field("inertia", &ScrollRect::inertia),
    Field("decelerationRate", &ScrollRect::decelerationRate),
    Field("horizontalScrollbar", &ScrollRect::horizontalScrollbar),
    Field("verticalScrollbar", &ScrollRect::verticalScrollbar));

}  // namespace engine::ui
