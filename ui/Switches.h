// Widgets built on the two-state switch: a toggle button, a tab bar, a row of rating stars, and the press
// feedback (sound and squash) every toolkit button carries.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/Button.h"
#include "framework/TamberEvents.h"
#include "ui/UIComplex.h"

namespace kestova {

class UIPointerHandler;

class UIToggle : public engine::Component {
public:
    engine::Handle<engine::ui::Button> button;
    engine::Handle<UIComplex> uIComplex;

    // Once: a click flips the switch.
    void Initialized();
    // Sets the switch; the action (when given) hears later changes, one more listener per call.
    void SetState(bool isDefault, std::function<void(bool)> action = {});
    // True when the switch is not in its default state.
    bool GetState();
};

struct UITabItem {
    engine::Handle<UIComplex> Complex;
    engine::Handle<engine::GameObject> Object;
};

class UITabView : public engine::Component {
public:
    std::vector<UITabItem> items;
    TamberEventInt onChanged;

    // Clamped to the tabs; raises onChanged also when the tab was already chosen.
    void SetIndex(int index);

protected:
    void Awake() override;
};

class UIRateStarItem : public engine::Component {
public:
    engine::Handle<UIPointerHandler> button;
    engine::Handle<UIComplex> uIComplex;

    void Initialized(std::function<void()> action);
    void SetState(bool isDefault);
};

class UIRateStar : public engine::Component {
public:
    // Entering star i lights stars 0..i and tells the action i + 1.
    void OnStart(std::function<void(int)> action);
    void UpdateNumber(int star);

private:
    std::vector<UIRateStarItem*> Stars() const;
};

class UISelectable : public engine::Component {
public:
    std::string _Clip = "button.wav";
    bool BreatheY = false;
    engine::Handle<engine::ui::Button> button;

protected:
    void Awake() override;

private:
    void OnPressed();
};

KESTOVA_DECLARE_COMPONENT(UIToggle);
KESTOVA_DECLARE_COMPONENT(UITabView);
KESTOVA_DECLARE_COMPONENT(UIRateStarItem);
KESTOVA_DECLARE_COMPONENT(UIRateStar);
KESTOVA_DECLARE_COMPONENT(UISelectable);

}  // namespace kestova
