/*
 * Drives toggles, tabs and rating stars through UIComplex, and gives pressed objects a sound and a
 * squash. Throughout, the default state means off: a chosen tab, a lit star and a toggle that is
 * on are all set with false. Listeners on buttons and stars capture handles and check them when
 * they fire, because the target may be gone by then. The toggle and the star find or add their
 * UIComplex in Initialized, which does its work once.
 */
#include "ui/Switches.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "framework/AudioHelper.h"
#include "framework/TransformExtension.h"
#include "ui/PressButtons.h"

namespace kestova {
void UIToggle::Initialized() {
    // SetState and GetState both come through here, so this check keeps a second click listener
    // from being added; two would flip the switch twice per click.
    if (uIComplex) return;
    auto* complex = gameObject().GetComponent<UIComplex>();
    if (complex == nullptr) complex = &gameObject().AddComponent<UIComplex>();
    uIComplex = engine::Handle<UIComplex>(complex);
    if (!button) button = engine::Handle<engine::ui::Button>(gameObject().GetComponent<engine::ui::Button>());
    engine::Handle<UIComplex> h(*complex);
    if (auto* b = button.get()) {
        b->onClick().AddListener([h] {
            if (auto* c = h.get()) c->SetState(!c->IsDefault);
        });
    }
}

void UIToggle::SetState(bool isDefault, std::function<void(bool)> action) {
    Initialized();
    UIComplex* complex = uIComplex.get();
    if (complex == nullptr) return;
    // The state is set before the action subscribes, so the new action does not hear this change.
    complex->SetState(isDefault);
    if (action) complex->onChanged.Subscribe(*this, std::move(action));
}

bool UIToggle::GetState() {
    Initialized();
    UIComplex* complex = uIComplex.get();
    return complex != nullptr && !complex->IsDefault;
}

// Tabs without a UIComplex get no click listener. The closing SetIndex(0) picks the first tab and
// raises onChanged, which subscribers added after Awake do not hear.
void UITabView::Awake() {
    for (size_t i = 0; i < items.size(); ++i) {
        UIComplex* complex = items[i].Complex.get();
        if (complex == nullptr) continue;
        if (auto* button = complex->gameObject().GetComponent<engine::ui::Button>()) {
            engine::Handle<UITabView> self(*this);
            const int index = static_cast<int>(i);
            button->onClick().AddListener([self, index] {
                if (auto* v = self.get()) v->SetIndex(index);
            });
        }
    }
    SetIndex(0);
}

void UITabView::SetIndex(int index) {
    // An empty list has to leave before the clamp, whose upper bound would be -1, below its lower
    // bound.
    if (items.empty()) {
        onChanged.Invoke(0);
        return;
    }
    // With three tabs, 7 becomes 2 and -1 becomes 0.
    index = std::clamp(index, 0, static_cast<int>(items.size()) - 1);
    for (size_t i = 0; i < items.size(); ++i) {
        const bool chosen = static_cast<int>(i) == index;
        // The page is switched before the check on Complex, so an item without a tab still shows
        // and hides its page.
        if (auto* page = items[i].Object.get()) page->SetActive(chosen);
        UIComplex* complex = items[i].Complex.get();
        if (complex == nullptr) continue;
        complex->SetState(!chosen);
        // The chosen tab draws above the rest; the others end in reverse list order.
        if (chosen) {
            complex->transform().SetAsLastSibling();
        } else {
            // For tabs A, B, C with B chosen, A goes first, B last and then C first, which leaves
            // C, A, B.
            complex->transform().SetAsFirstSibling();
        }
        // The chosen tab's button is disabled, so tapping it again does not raise onChanged.
        if (auto* button = complex->gameObject().GetComponent<engine::ui::Button>()) button->SetInteractable(!chosen);
    }
    onChanged.Invoke(index);
}

// A later call returns at once and its action is dropped; the first action stays in force.
void UIRateStarItem::Initialized(std::function<void()> action) {
    if (uIComplex) return;
    auto* complex = gameObject().GetComponent<UIComplex>();
    if (complex == nullptr) complex = &gameObject().AddComponent<UIComplex>();
    uIComplex = engine::Handle<UIComplex>(complex);
    auto* handler = gameObject().GetComponent<UIPointerHandler>();
    if (handler == nullptr) handler = &gameObject().AddComponent<UIPointerHandler>();
    button = engine::Handle<UIPointerHandler>(handler);
    if (action) handler->onPointerEnter.Subscribe(*this, [action](const engine::PointerEventData&) { action(); });
}

void UIRateStarItem::SetState(bool isDefault) {
    // Does nothing while uIComplex is empty, so Initialized normally has to come first.
    if (auto* c = uIComplex.get()) c->SetState(isDefault);
}

std::vector<UIRateStarItem*> UIRateStar::Stars() const {
    return gameObject().GetComponentsInChildren<UIRateStarItem>(true);
}

// A star's number is its place in the list from Stars, plus one. Calling this again puts all stars
// back to unlit but keeps the actions of the first call, because the items ignore a second
// Initialized.
void UIRateStar::OnStart(std::function<void(int)> action) {
    std::vector<UIRateStarItem*> stars = Stars();
    for (size_t i = 0; i < stars.size(); ++i) {
        engine::Handle<UIRateStar> self(*this);
        const int index = static_cast<int>(i);
        stars[i]->Initialized([self, index, action] {
            UIRateStar* rate = self.get();
            if (rate == nullptr) return;
            // The row is redrawn before the action runs, so the action already finds the new
            // rating on display.
            rate->UpdateNumber(index + 1);
            if (action) action(index + 1);
        });
        stars[i]->SetState(true);
    }
}

void UIRateStar::UpdateNumber(int star) {
    std::vector<UIRateStarItem*> stars = Stars();
    // With star = 3 of five, indices 0 to 2 get false and light up, and 3 and 4 get true. Zero
    // clears the row.
    for (size_t i = 0; i < stars.size(); ++i) stars[i]->SetState(static_cast<int>(i) >= star);
}

void UISelectable::Awake() {
    if (!button) button = engine::Handle<engine::ui::Button>(gameObject().GetComponent<engine::ui::Button>());
    engine::Handle<UISelectable> self(*this);
    // Feedback comes on pointer down, before a click is complete.
    PointerRelayOf(gameObject()).onPointerDown.Subscribe(*this, [self](const engine::PointerEventData&) {
        if (auto* s = self.get()) s->OnPressed();
    });
}

void UISelectable::OnPressed() {
    // An object without a button still gives feedback; a button that is not interactable stays
    // silent and still.
    if (auto* b = button.get(); b != nullptr && !b->IsInteractable()) return;
    if (_Clip == "button.mp3") _Clip = "button.wav";
    AudioHelper::GetSound(world()).Play(_Clip);
    if (BreatheY) {
        TransformExtension::DOBreatheY(transform());
    } else {
        TransformExtension::DOBreathe(transform());
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIToggle, Field("button", &UIToggle::button),
                         Field("uIComplex", &UIToggle::uIComplex));
KESTOVA_DEFINE_COMPONENT(UITabView);
KESTOVA_DEFINE_COMPONENT(UIRateStarItem, Field("uIComplex", &UIRateStarItem::uIComplex));
KESTOVA_DEFINE_COMPONENT(UIRateStar);
KESTOVA_DEFINE_COMPONENT(UISelectable, Field("_Clip", &UISelectable::_Clip),
                         Field("BreatheY", &UISelectable::BreatheY));

}  // namespace kestova
