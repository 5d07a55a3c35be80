// Press-and-hold and repeat-while-held buttons, an up/down value picker, pointer and drag forwarders, and
// the base of paged items.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/input/PointerHandler.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/TamberEvents.h"

namespace kestova {

// The pointer-event relay of an object, added when it has none; the toolkit's widgets listen on it.
engine::PointerHandler& PointerRelayOf(engine::GameObject& go);

// Forwards this object's pointer events; exit raises "up" too.
class UIPointerHandler : public engine::Component {
public:
    TamberPointerEventData onPointerDown;
    TamberPointerEventData onPointerEnter;
    TamberPointerEventData onPointerUp;
    TamberPointerEventData onPointerClick;

protected:
    void Awake() override;
};

class UIDragHandler : public engine::Component {
public:
    TamberPointerEventData onDrag;
    TamberPointerEventData onBeginDrag;

protected:
    void Awake() override;
};

class UILongButton : public engine::Component {
public:
    static constexpr float kStep = 0.2f;
    static constexpr int kSteps = 6;

    bool interactable = true;
    engine::Event<> onClick;
    engine::Event<> onClickStart;
    TamberEventInt onClickUpdate;
    engine::Event<> onClickCancel;
    bool isRunning = false;

protected:
    void Awake() override;

private:
    engine::Routine Hold();
    void Down();
    void Up();
    engine::RoutineHandle hold_;
};

class UIRepeatButton : public engine::Component {
public:
    engine::Event<> onClick;
    float interval = 0.1f;
    bool Repeat = true;

    void SetRepeatButton(bool repeat);

protected:
    void Awake() override;
    void OnEnable() override { Cancel(); }

private:
    engine::Routine Repeating();
    void Step();
    void Cancel();
    engine::RoutineHandle repeat_;
};

class UIRestrictedInput : public engine::Component {
public:
    engine::Handle<engine::ui::Button> UpButton;
    engine::Handle<engine::ui::Button> DownButton;
    engine::Handle<engine::ui::Text> NumberLabel;

    // Shows the default as given; up and down stay within min..max and report every press.
    void SetNumbers(int min, int max, int defaultVaule, std::function<void(int)> action);
    // Up and down walk the list round; the start index is clamped into it, and an empty list does nothing.
    void SetStrings(const std::vector<std::string>& arrays, int defaultVaule, std::function<void(int)> action);

private:
    void Show(const std::string& text);
};

// A page of a paged view: told when it is chosen, left, or joined.
class UIPageItem : public engine::Component {
public:
    virtual void OnSelect() {}
    virtual void UnSelect() {}
    virtual void JoinClick() {}
};

KESTOVA_DECLARE_COMPONENT(UIPointerHandler);
KESTOVA_DECLARE_COMPONENT(UIDragHandler);
KESTOVA_DECLARE_COMPONENT(UILongButton);
KESTOVA_DECLARE_COMPONENT(UIRepeatButton);
KESTOVA_DECLARE_COMPONENT(UIRestrictedInput);

}  // namespace kestova
