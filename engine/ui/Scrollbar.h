// A scrollbar: a handle of a given size moving along a track; its value is the handle's place, 0 to 1.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class Scrollbar : public Selectable {
public:
    Handle<RectTransform> handleRect;
    SliderDirection direction = SliderDirection::LeftToRight;
    // 0 moves freely; otherwise the value snaps to this many positions.
    int numberOfSteps = 0;

    float value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float size() const { return size_; }
    void SetSize(float s);
    UiEvent<float>& onValueChanged() { return onValueChanged_; }

protected:
    void Start() override { UpdateVisuals(); }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override { (void)e; }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float value_ = 0;
    float size_ = 0.2f;
    float dragStartValue_ = 0;
    UiEvent<float> onValueChanged_;
};

KESTOVA_DECLARE_COMPONENT(Scrollbar);

}  // namespace engine::ui
