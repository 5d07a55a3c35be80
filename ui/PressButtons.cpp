/*
 * Turns raw pointer events into widget behaviour. Each Awake here gets the object's PointerHandler
 * through PointerRelayOf and subscribes to it; the subscriptions raise the widget's own events or
 * start and stop a routine. The hold and repeat buttons each keep one routine handle and stop the
 * old routine before starting another, so presses never stack timers. The value picker uses no
 * relay: it listens to two buttons whose handlers share the current value.
 */
#include "ui/PressButtons.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "framework/TransformExtension.h"

namespace kestova {
// Widgets on the same object share one relay, so several of them can hear the same press.
engine::PointerHandler& PointerRelayOf(engine::GameObject& go) {
    auto* h = go.GetComponent<engine::PointerHandler>();
    return h != nullptr ? *h : go.AddComponent<engine::PointerHandler>();
}

void UIPointerHandler::Awake() {
    engine::PointerHandler& p = PointerRelayOf(gameObject());
    engine::Handle<UIPointerHandler> self(*this);
    p.onPointerDown.Subscribe(*this, [self](const engine::PointerEventData& e) { self->onPointerDown.Invoke(e); });
    p.onPointerEnter.Subscribe(*this, [self](const engine::PointerEventData& e) { self->onPointerEnter.Invoke(e); });
    // The board relies on an exit reading as a release.
    p.onPointerExit.Subscribe(*this, [self](const engine::PointerEventData& e) { self->onPointerUp.Invoke(e); });
    p.onPointerUp.Subscribe(*this, [self](const engine::PointerEventData& e) { self->onPointerUp.Invoke(e); });
    p.onPointerClick.Subscribe(*this, [self](const engine::PointerEventData& e) { self->onPointerClick.Invoke(e); });
}

void UIDragHandler::Awake() {
    engine::PointerHandler& p = PointerRelayOf(gameObject());
    engine::Handle<UIDragHandler> self(*this);
    p.onBeginDrag.Subscribe(*this, [self](const engine::PointerEventData& e) { self->onBeginDrag.Invoke(e); });
    p.onDrag.Subscribe(*this, [self](const engine::PointerEventData& e) { self->onDrag.Invoke(e); });
}

void UILongButton::Awake() {
    engine::PointerHandler& p = PointerRelayOf(gameObject());
    engine::Handle<UILongButton> self(*this);
    p.onPointerDown.Subscribe(*this, [self](const engine::PointerEventData&) { self->Down(); });
    p.onPointerUp.Subscribe(*this, [self](const engine::PointerEventData&) { self->Up(); });
    p.onPointerExit.Subscribe(*this, [self](const engine::PointerEventData&) { self->Up(); });
}

// The old hold is stopped before the interactable check, so a press on a disabled button still
// ends it. Listeners of onClickStart run before the routine starts, and so before the first
// onClickUpdate.
void UILongButton::Down() {
    StopRoutine(hold_);
    hold_ = {};
    if (!interactable) return;
    isRunning = true;
    onClickStart.Invoke();
    hold_ = StartRoutine(Hold());
}

// Release and exit both come here. While the button is interactable each raises onClickCancel,
// after a completed hold as well as after an early release.
void UILongButton::Up() {
    StopRoutine(hold_);
    hold_ = {};
    if (!interactable) return;
    isRunning = false;
    onClickCancel.Invoke();
}

// Reports steps 1 to 6, one every 0.2 s, and raises onClick right after the last, about 1.2 s into
// the press. Stopping hold_ during a wait ends it there: letting go after 0.5 s gives updates 1
// and 2 and no click.
engine::Routine UILongButton::Hold() {
    for (int step = 1; step <= kSteps; ++step) {
        co_await engine::WaitForSeconds{kStep};
        onClickUpdate.Invoke(step);
    }
    onClick.Invoke();
}

void UIRepeatButton::Awake() {
    engine::PointerHandler& p = PointerRelayOf(gameObject());
    engine::Handle<UIRepeatButton> self(*this);
    // The click itself makes one step, apart from those of the held routine. The routine waits a
    // full interval before its first step, so a tap shorter than that steps once, while holding
    // for 0.35 s at interval 0.1 adds about three.
    p.onPointerClick.Subscribe(*this, [self](const engine::PointerEventData&) { self->Step(); });
    p.onPointerDown.Subscribe(*this, [self](const engine::PointerEventData&) {
        UIRepeatButton* b = self.get();
        b->Cancel();
        if (b->Repeat) b->repeat_ = b->StartRoutine(b->Repeating());
    });
    p.onPointerUp.Subscribe(*this, [self](const engine::PointerEventData&) { self->Cancel(); });
    p.onPointerExit.Subscribe(*this, [self](const engine::PointerEventData&) { self->Cancel(); });
}

// Also called when nothing is running, as from OnEnable or on a release after an exit, so stopping
// an empty handle has to be harmless.
void UIRepeatButton::Cancel() {
    StopRoutine(repeat_);
    repeat_ = {};
}

// Repeating never reads the flag, so a running repeat must be cancelled for the change to take
// effect at once.
void UIRepeatButton::SetRepeatButton(bool repeat) {
    Cancel();
    Repeat = repeat;
}

// Has no exit of its own and runs until it is stopped from outside.
engine::Routine UIRepeatButton::Repeating() {
    for (;;) {
        co_await engine::WaitForSeconds{interval};
        Step();
    }
}

void UIRepeatButton::Step() {
    if (!gameObject().activeInHierarchy()) return;
    TransformExtension::DOBreathe(transform());
    onClick.Invoke();
}

void UIRestrictedInput::Show(const std::string& text) {
    if (auto* label = NumberLabel.get()) label->SetText(text);
}

void UIRestrictedInput::SetNumbers(int min, int max, int defaultVaule, std::function<void(int)> action) {
    Show(std::to_string(defaultVaule));
    // The value lives in a shared_ptr so that both buttons' listeners change the same number. Call
    // this once per picker: another call adds listeners with a value of their own beside the first
    // ones.
    auto value = std::make_shared<int>(defaultVaule);
    engine::Handle<UIRestrictedInput> self(*this);
    auto press = [self, value, min, max, action](int delta) {
        *value = delta > 0 ? std::min(*value + 1, max) : std::max(*value - 1, min);
        if (auto* s = self.get()) s->Show(std::to_string(*value));
        if (action) action(*value);
    };
    if (auto* up = UpButton.get()) up->onClick().AddListener([press] { press(1); });
    if (auto* down = DownButton.get()) down->onClick().AddListener([press] { press(-1); });
}

void UIRestrictedInput::SetStrings(const std::vector<std::string>& arrays, int defaultVaule,
                                   std::function<void(int)> action) {
    // With no entries the clamp below would have an upper bound of -1 and the wrap would divide by
    // zero.
    if (arrays.empty()) return;
    const int count = static_cast<int>(arrays.size());
    auto index = std::make_shared<int>(std::clamp(defaultVaule, 0, count - 1));
    Show(arrays[static_cast<size_t>(*index)]);
    engine::Handle<UIRestrictedInput> self(*this);
    // C++ % keeps the sign of its left side, so count is added before the second %. With 3
    // entries, down from 0 gives -1, then (-1 + 3) % 3 = 2; up from 2 gives 0. The list is copied
    // into the handler, so the caller's vector need not outlive this call.
    auto press = [self, index, arrays, count, action](int delta) {
        *index = ((*index + delta) % count + count) % count;
        if (auto* s = self.get()) s->Show(arrays[static_cast<size_t>(*index)]);
        if (action) action(*index);
    };
    if (auto* up = UpButton.get()) up->onClick().AddListener([press] { press(1); });
    if (auto* down = DownButton.get()) down->onClick().AddListener([press] { press(-1); });
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIPointerHandler);
KESTOVA_DEFINE_COMPONENT(UIDragHandler);
KESTOVA_DEFINE_COMPONENT(UILongButton, Field("interactable", &UILongButton::interactable));
KESTOVA_DEFINE_COMPONENT(UIRepeatButton, Field("interval", &UIRepeatButton::interval),
                         Field("Repeat", &UIRepeatButton::Repeat));
KESTOVA_DEFINE_COMPONENT(UIRestrictedInput, Field("UpButton", &UIRestrictedInput::UpButton),
                         Field("DownButton", &UIRestrictedInput::DownButton),
                         Field("NumberLabel", &UIRestrictedInput::NumberLabel));

}  // namespace kestova
