/*
 * Each number class turns a count into text through NormalExtensions, some with a prefix, and
 * writes it to the Text that label() finds beside the component or adds. Awake calls label() as
 * well, so the Text exists before the first number arrives. The result is not cached: each write
 * looks the Text up again.
 */
#include "ui/NumberUI.h"

#include "engine/core/GameObject.h"
#include "framework/NormalExtensions.h"

namespace kestova {

engine::ui::Text& NumberUI::label() {
    if (auto* text = gameObject().GetComponent<engine::ui::Text>()) return *text;
    return gameObject().AddComponent<engine::ui::Text>();
}

void NumberUI::UpdateLabel(const std::string& content) { label().SetText(content); }

// The plus is fixed text, not derived from the number's sign.
void AddNumberUI::UpdateNumber(int64_t number) { label().SetText("+" + NormalExtensions::ToLongString(number)); }

void LongNumberUI::UpdateNumber(int64_t number) { label().SetText(NormalExtensions::ToLongString(number)); }

void ShortNumberUI::UpdateNumber(int64_t number) { label().SetText(NormalExtensions::ToShortString(number)); }

void XLongNumberUI::UpdateNumber(int64_t number) { label().SetText("x" + NormalExtensions::ToLongString(number)); }

void XNumberUI::UpdateNumber(int64_t number) { label().SetText("x" + NormalExtensions::ToLongString(number)); }

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(AddNumberUI);
KESTOVA_DEFINE_COMPONENT(LongNumberUI);
KESTOVA_DEFINE_COMPONENT(ShortNumberUI);
KESTOVA_DEFINE_COMPONENT(XLongNumberUI);
KESTOVA_DEFINE_COMPONENT(XNumberUI);

}  // namespace kestova
