// A slider: a value between a minimum and a maximum, shown by a fill and a handle, set by pointer.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

inline bool IsHorizontal(SliderDirection d) {
    return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft;
}
// Whether the value grows towards the left or the bottom.
inline bool IsReversed(SliderDirection d) {
    // Upwards counts as forward for the vertical pair, so TopToBottom is reversed and BottomToTop
    // is not.
    return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}

// The value and its range are private and change through the setters, while fillRect, handleRect,
// direction and wholeNumbers are plain fields: writing one of them does not by itself redraw
// anything.
class Slider : public Selectable {
public:
    Handle<RectTransform> fillRect;
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    bool wholeNumbers = false;

    float minValue() const { return min_; }
    float maxValue() const { return max_; }
    void SetRange(float min, float max);
    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    void SetNormalizedValue(float n);
    // Hands out the slider's own event by reference, so the reference must not outlive the slider.
    UiEvent<float>& onValueChanged() { return onValueChanged_; }

protected:
    // Draws the starting value once, so the visuals do not wait for a first change.
    void Start() override { UpdateVisuals(); }
    void OnPointerDown(const PointerEventData& e) override;
    // Does nothing: the moves of a drag arrive through OnDrag, and its start and end add no step.
    void OnBeginDrag(const PointerEventData& e) override { (void)e; }
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override { (void)e; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    void SetFromPointer(Vec2 screen);
    float min_ = 0;
    float max_ = 1;
    float value_ = 0;
    UiEvent<float> onValueChanged_;
};

KESTOVA_DECLARE_COMPONENT(Slider);

}  // namespace engine::ui
