/*
 * Looks up a table text by path and key and writes it into a label, either as it stands or with
 * arguments filled in. The table is asked again on each call, and a call without a label to fill
 * does nothing.
 */
#include "framework/UILocalization.h"

#include "engine/core/GameObject.h"
#include "framework/LocalizedText.h"

namespace kestova {

std::string UILocalization::LocalizedText() const {
    return LocalizedString(path, key);
}

engine::ui::Text* LocalizationLabel::Target() {
    // A label found here is kept in the handle for later calls; a failed search is repeated next
    // time.
    if (!Label) Label = engine::Handle<engine::ui::Text>(gameObject().GetComponent<engine::ui::Text>());
    return Label.get();
}

void LocalizationLabel::Refresh() {
    if (auto* label = Target()) label->SetText(LocalizedText());
}

void LocalizationLabel::SetText(const std::vector<std::string>& args) {
    if (auto* label = Target()) label->SetText(FormatLocalized(LocalizedText(), args));
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LocalizationLabel, Field("onAwake", &LocalizationLabel::onAwake),
                         Field("path", &LocalizationLabel::path), Field("key", &LocalizationLabel::key),
                         Field("Label", &LocalizationLabel::Label));

}  // namespace kestova
