#include "level/RoadText.h"

#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"
#include "ui/RichText.h"

namespace kestova::RoadText {

std::string Get(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

std::string LevelTitle(const std::string& type, int level) {
    return LocalizationHelper::Format(Get("ui_" + type + "_Level"), {std::to_string(level)});
}

void Set(engine::Transform& root, const std::string& path, const std::string& text) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(text);
}

void SetRich(engine::Transform& root, const std::string& path, const std::string& text) {
    engine::ui::Text* label = nullptr;
    if (!TransformExtension::FindType(root, path, label)) return;
    if (dynamic_cast<RichText*>(label)) return label->SetText(text);
    std::string plain = text;
    for (auto at = plain.find(" <img>"); at != std::string::npos; at = plain.find(" <img>")) plain.erase(at, 6);
    for (auto at = plain.find("<img>"); at != std::string::npos; at = plain.find("<img>")) plain.erase(at, 5);
    label->SetText(plain);
}

}  // namespace kestova::RoadText
