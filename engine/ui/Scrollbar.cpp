/*
 * Keeps a value from 0 to 1 and shows it by moving the handle's anchors along its parent, the
 * track. Value changes pass through Set, which clamps, snaps, redraws and then notifies if asked.
 * A drag is worked out from the value it began with.
 */
#include "engine/ui/Scrollbar.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"

namespace engine::ui {

void Scrollbar::SetValue(float v) {
    Set(v, true);
}
void Scrollbar::SetValueWithoutNotify(float v) {
    Set(v, false);
}

void Scrollbar::SetSize(float s) {
    size_ = std::clamp(s, 0.f, 1.f);
    UpdateVisuals();
}

void Scrollbar::Set(float v, bool notify) {
    v = std::clamp(v, 0.f, 1.f);
    // With 5 steps, 0.6 becomes round(2.4) / 4 = 0.5. A single step is left out because it would
    // divide by zero.
    if (numberOfSteps > 1) v = std::round(v * (numberOfSteps - 1)) / (numberOfSteps - 1);
    bool changed = v != value_;
    value_ = v;
    UpdateVisuals();
    if (changed && notify) onValueChanged_.Invoke(v);
}

void Scrollbar::UpdateVisuals() {
    RectTransform* handle = handleRect.get();
    if (handle == nullptr) return;
    // Value 0.25 with size 0.2 starts at 0.2; reversed, it starts at 1 - 0.2 - 0.2 = 0.6.
    float start = value_ * (1 - size_);
    if (IsReversed(direction)) start = 1 - start - size_;
    RectData d = handle->data();
    if (IsHorizontal(direction)) {
        d.anchorMin.x = start;
        d.anchorMax.x = start + size_;
    } else {
        d.anchorMin.y = start;
        d.anchorMax.y = start + size_;
    }
    handle->SetData(d);
}

void Scrollbar::OnBeginDrag(const PointerEventData& e) {
    (void)e;
    dragStartValue_ = value_;
}

void Scrollbar::OnDrag(const PointerEventData& e) {
    if (!IsInteractable()) return;
    RectTransform* handle = handleRect.get();
    RectTransform* track = handle != nullptr ? handle->parentRectTransform() : nullptr;
    if (track == nullptr) return;
    Vec2 now, start;
    if (!ScreenPointToLocalPointInRectangle(*track, e.position, now) ||
        !ScreenPointToLocalPointInRectangle(*track, e.pressPosition, start))
        return;
    Rect r = track->rect();
    // Only the track the handle leaves free counts: 200 long with size 0.2 leaves 160, so moving
    // 40 adds 0.25. A handle that fills the track has nowhere to go.
    float length = (IsHorizontal(direction) ? r.width : r.height) * (1 - size_);
    if (length <= 0) return;
    float moved = (IsHorizontal(direction) ? now.x - start.x : now.y - start.y) / length;
    SetValue(dragStartValue_ + (IsReversed(direction) ? -moved : moved));
}

bool kestovaRegister_Scrollbar() {
    auto b = ComponentRegistry::Default().Register<Scrollbar>("Scrollbar");
    Selectable::SelectableFields(b);
    b.Field("handleRect", &Scrollbar::handleRect)
        .Field("direction", &Scrollbar::direction)
        .Field("numberOfSteps", &Scrollbar::numberOfSteps);
    return true;
}

}  // namespace engine::ui
