/*
 * Keeps a value within a range and shows it through the anchors of a fill and a handle, either of
 * which may be absent. Pointer input is turned into a share of the track, then into a value, and
 * ends in Set like the other changes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {

void Slider::SetRange(float min, float max) {
    min_ = min;
    max_ = max;
    // Fits the old value to the new range: 8 becomes 5 in a range of 0 to 5, and listeners hear of
    // it. The visuals need the call even if the value stays.
    Set(value_, true);
}

void Slider::SetValue(float v) {
    Set(v, true);
}
void Slider::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Slider::Set(float v, bool notify) {
    // The range may run backwards, but std::clamp needs its bounds in order.
    float lo = std::min(min_, max_), hi = std::max(min_, max_);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged_.Invoke(v);
}

float Slider::normalizedValue() const {
    // Holds for a backward range too: 8 between 10 and 0 gives -2 / -10 = 0.2.
    return max_ == min_ ? 0.f : (value_ - min_) / (max_ - min_);
}

void Slider::SetNormalizedValue(float n) {
    SetValue(min_ + (max_ - min_) * std::clamp(n, 0.f, 1.f));
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    int axis = IsHorizontal(direction) ? 0 : 1;
    auto set = [axis](Vec2& v, float value) { (axis == 0 ? v.x : v.y) = value; };
    if (RectTransform* fill = fillRect.get()) {
        // At 0.3 the fill spans 0 to 0.3, or 0.7 to 1 when reversed; the handle sits at 0.3 or
        // 0.7.
        RectData d = fill->data();
        set(d.anchorMin, IsReversed(direction) ? 1 - n : 0);
        set(d.anchorMax, IsReversed(direction) ? 1 : n);
        fill->SetData(d);
    }
    if (RectTransform* handle = handleRect.get()) {
        RectData d = handle->data();
        float at = IsReversed(direction) ? 1 - n : n;
        set(d.anchorMin, at);
        set(d.anchorMax, at);
        handle->SetData(d);
    }
}

void Slider::SetFromPointer(Vec2 screen) {
    // The track is the handle's parent, else the fill's parent, else the slider itself.
    RectTransform* track = nullptr;
    if (RectTransform* h = handleRect.get()) track = h->parentRectTransform();
    if (track == nullptr)
        if (RectTransform* f = fillRect.get()) track = f->parentRectTransform();
    if (track == nullptr) track = gameObject().GetComponent<RectTransform>();
    Vec2 local;
    if (track == nullptr || !ScreenPointToLocalPointInRectangle(*track, screen, local)) return;
    Rect r = track->rect();
    // r.x is the left edge measured from the pivot: with a width of 200 and a centred pivot it is
    // -100, so a local x of 50 gives 0.75.
    float t = IsHorizontal(direction) ? (r.width > 0 ? (local.x - r.x) / r.width : 0)
                                      : (r.height > 0 ? (local.y - r.y) / r.height : 0);
    t = std::clamp(t, 0.f, 1.f);
    SetNormalizedValue(IsReversed(direction) ? 1 - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    if (IsInteractable()) SetFromPointer(e.position);
}

// Does not call the base, so these moves are not passed to a scroll view around the slider.
void Slider::OnDrag(const PointerEventData& e) {
    if (IsInteractable()) SetFromPointer(e.position);
}

bool kestovaRegister_Slider() {
    auto b = ComponentRegistry::Default().Register<Slider>("Slider");
    Selectable::SelectableFields(b);
    b.Field("fillRect", &Slider::fillRect)
        .Field("handleRect", &Slider::handleRect)
        .Field("direction", &Slider::direction)
        .Field("wholeNumbers", &Slider::wholeNumbers);
    return true;
}

}  // namespace engine::ui
