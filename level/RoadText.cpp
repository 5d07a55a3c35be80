/*
 * Looks up texts in one localization table and writes them to labels found by path under a given
 * root. Get is the single place that names the table, and LevelTitle builds on it.
 */
#include "level/RoadText.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"
#include "ui/RichText.h"

namespace kestova::RoadText {

std::string Get(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

// The type becomes part of the key: type "Hard" with level 12 looks up "ui_Hard_Level" and passes
// "12" as the format's one argument.
std::string LevelTitle(const std::string& type, int level) {
    return LocalizationHelper::Format(Get("ui_" + type + "_Level"), {std::to_string(level)});
}

// A path without a Text leaves the screen unchanged and reports nothing to the caller.
void Set(engine::Transform& root, const std::string& path, const std::string& text) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(text);
}

void SetRich(engine::Transform& root, const std::string& path, const std::string& text) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) RichText::SetTextOn(*label, text);
}

}  // namespace kestova::RoadText
