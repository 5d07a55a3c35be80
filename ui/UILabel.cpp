/*
 * Switches button labels between a normal and a grey look. Both components remember the Text on
 * their own object and its colour once, from Awake or the first SetGray, whichever comes first.
 * SetGray then chooses between that colour and gray_color and flips the effects to match.
 */
#include "ui/UILabel.h"

#include "engine/core/GameObject.h"

namespace kestova {
namespace {

void SwitchAll(std::vector<engine::Handle<engine::ui::Shadow>>& effects, bool on) {
    for (auto& h : effects) {
        if (auto* e = h.get()) e->SetEnabled(on);
    }
}

}  // namespace

void UILabel::Initialized() {
    // Without this return, a call made while the label is grey would store gray_color as the
    // default colour.
    if (Label) return;
    auto* text = gameObject().GetComponent<engine::ui::Text>();
    if (text == nullptr) return;
    Label = engine::Handle<engine::ui::Text>(text);
    font_default_color = text->color();
}

void UILabel::SetGray(bool gray) {
    Initialized();
    if (auto* text = Label.get()) text->SetColor(gray ? gray_color : font_default_color);
    // Outline derives from Shadow; the gradient is a mesh effect of its own.
    for (auto* effect : gameObject().GetComponents<engine::ui::MeshEffect>()) effect->SetEnabled(!gray);
}

void UIGrayLabel::Initialized() {
    if (Label) return;
    auto* text = gameObject().GetComponent<engine::ui::Text>();
    if (text == nullptr) return;
    Label = engine::Handle<engine::ui::Text>(text);
    FontColor = text->color();
    // Starts in the normal look. SetGray runs its own switches after this, so a first call with
    // true still ends with GrayShadows on and NormalShadows off.
    SwitchAll(GrayShadows, false);
    SwitchAll(NormalShadows, true);
}

void UIGrayLabel::SetGray(bool gray) {
    Initialized();
    if (auto* text = Label.get()) text->SetColor(gray ? gray_color : FontColor);
    SwitchAll(GrayShadows, gray);
    SwitchAll(NormalShadows, !gray);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UILabel, Field("gray_color", &UILabel::gray_color));
KESTOVA_DEFINE_COMPONENT(UIGrayLabel, Field("gray_color", &UIGrayLabel::gray_color),
                         Field("GrayShadows", &UIGrayLabel::GrayShadows),
                         Field("NormalShadows", &UIGrayLabel::NormalShadows));

}  // namespace kestova
