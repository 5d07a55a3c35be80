// A toggle that shows its graphic while on, and the group that keeps at most one of its toggles on.
#pragma once

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine::ui {

class ToggleGroup;

class Toggle : public Selectable {
public:
    // Shown while the toggle is on (the check mark).
    Handle<Graphic> graphic;

    bool isOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    UiEvent<bool>& onValueChanged() { return onValueChanged_; }

    ToggleGroup* group() const { return group_.get(); }
    void SetGroup(ToggleGroup* group);

protected:
    void Start() override { ShowGraphic(); }
    void OnDestroy() override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void ShowGraphic();
    bool isOn_ = false;
    Handle<ToggleGroup> group_;
    UiEvent<bool> onValueChanged_;
};

class ToggleGroup : public Component {
public:
    // Without it, a click on the toggle that is on leaves it on.
    bool allowSwitchOff = false;

    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff();

private:
    friend class Toggle;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void NotifyToggleOn(Toggle& t);
    std::vector<Handle<Toggle>> toggles_;
};

KESTOVA_DECLARE_COMPONENT(Toggle);
KESTOVA_DECLARE_COMPONENT(ToggleGroup);

}  // namespace engine::ui
