// Small widget helpers shared by the club screens' files.
#pragma once

#include <cstdint>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/World.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/PrefabSource.h"
#include "framework/TransformExtension.h"
#include "protocol/Club.h"
#include "ui/ListView.h"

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

// A list's row template, captured once from the template of that name.
inline void AddRowTemplate(ListView& list, const std::string& name) {
    engine::GameObject* made = PrefabSource::Create(name, nullptr);
    if (!made) return;
    list.AddItemTemplate(name, engine::Template::FromObject(*made));
    made->SetActive(false);
    made->world().Destroy(*made);
}

// Player text shows as typed: its tags stay text.
inline void SetPlain(engine::Transform& root, const std::string& path, const std::string& text) {
    if (auto* label = Find<engine::ui::Text>(root, path)) {
        label->richText = false;
        label->SetText(text);
    }
}

inline std::string RankText(std::int32_t rank) {
    return rank > 0 ? std::to_string(rank) : "#";
}

// The summary under `at` and a member row's fields, shown alike on the own club's screen and another's.
void ShowSummary(engine::Transform& root, const std::string& at, const Zandrell::ProtoData::Club::Club& club);
void ShowMemberFields(engine::Transform& row, const Zandrell::ProtoData::Club::Member& member);

}  // namespace kestova::club_ui
