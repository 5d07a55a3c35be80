// Small widget helpers shared by the club screens' files.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Template.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "clubs/ClubHooks.h"
#include "framework/PrefabSource.h"
#include "ui/ListView.h"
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

// A list's row template, captured once from the template of that name.
inline void AddRowTemplate(ListView& list, const std::string& name) {
    engine::GameObject* made = PrefabSource::Create(name, nullptr);
    if (!made) return;
    list.AddItemTemplate(name, engine::Template::FromObject(*made));
    made->SetActive(false);
    made->world().Destroy(*made);
}

// A tap on a club's row opens that club. A recycled row still holds the click of the club it showed
// before, so that one goes first.
inline void OpenClubOnTap(ListViewItem& item, const engine::Object& owner,
                          const Zandrell::ProtoData::Club::Club& club) {
    auto* button = item.gameObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    button->onClick().RemoveAllListeners();
    button->onClick().AddListener(owner, [club] {
        if (!ClubHooks::Get().OpenOtherClub(club))
            engine::LogError("Clubs: the other club's screen could not open");
    });
}

}  // namespace kestova::club_ui
