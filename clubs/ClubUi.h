// Small widget helpers shared by the club screens' files.
#pragma once

#include <string>

#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"

namespace kestova::club_ui {

inline std::string L(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

template <class T>
T* Find(engine::Transform& root, const std::string& path) {
    T* found = nullptr;
    return TransformExtension::FindType(root, path, found) ? found : nullptr;
}

inline void SetText(engine::Transform& root, const std::string& path, const std::string& text) {
    if (auto* label = Find<engine::ui::Text>(root, path)) label->SetText(text);
}

}  // namespace kestova::club_ui
