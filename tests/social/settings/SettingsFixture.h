// Test fixture of the settings popups: the social screens' fixture with helpers to open, find and tap.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "tests/social/players/SocialContentFixture.h"
#include "tests/support/JsonText.h"
#include "ui/UIComplex.h"

namespace kestova {

class SettingsFixture : public SocialContentFixture {
protected:
    static engine::Transform* At(BaseScene& s, const std::string& path) { return s.transform().Find(path); }
    // A null result can mean a missing object at the path or an object without a T component.
    template <class T>
    static T* Get(BaseScene& s, const std::string& path) {
        engine::Transform* t = At(s, path);
        return t ? t->gameObject().GetComponent<T>() : nullptr;
    }
    // The assertion ends this helper alone; the calling test goes on after a failed tap.
    static void Tap(BaseScene& s, const std::string& path) {
        auto* button = Get<engine::ui::Button>(s, path);
        ASSERT_NE(button, nullptr) << path;
        button->Click();
    }
    // A missing label gives "<missing>", so a comparison fails with a readable value instead of a
    // null access.
    static std::string TextAt(BaseScene& s, const std::string& path) {
        auto* text = Get<engine::ui::Text>(s, path);
        return text ? text->text() : "<missing>";
    }
    // Gives null when the top scene is of another type.
    template <class T>
    static T* Top() {
        return dynamic_cast<T*>(MySceneManager::GetDefault().GetTopScene());
    }
    // The saved game as it reached the store.
    nlohmann::json OnDisk() {
        // Reads the store and not the live game, so unsaved changes do not show; empty text
        // becomes an empty object.
        const std::string text = store_->GetString(GameDataHelper::_playData);
        return text.empty() ? nlohmann::json::object() : testing::ParseJsonOrDiscarded(text);
    }
};

}  // namespace kestova
