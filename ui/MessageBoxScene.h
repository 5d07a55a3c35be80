// The general message box: a title, an optional message, answer buttons and embedded item templates.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "ui/ButtonConfig.h"
#include "ui/SoundScene.h"

namespace engine {
class Transform;
}

namespace kestova {

class MessageBoxScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/MessageBoxScene.prefab";
    static constexpr const char* kTitle = "Canvas/CommonPopup/bg/title_bg/title";
    static constexpr const char* kDesc = "Canvas/CommonPopup/bg/desc";
    static constexpr const char* kButtons = "Canvas/CommonPopup/bg/buttons";
    static constexpr const char* kRightTop = "Canvas/CommonPopup/bg/RIGHT_TOP";
    static constexpr const char* kContent = "Canvas/CommonPopup/bg/content";
    static constexpr const char* kOk = "btn_popup_ok.prefab";
    static constexpr const char* kCancel = "btn_popup_cancel.prefab";
    static constexpr const char* kClose = "btn_popup_close.prefab";

    // Either list may be null. Texts show as given.
    void OnStart(const std::string& title, const std::string& message, const std::vector<ButtonConfig>* buttons,
                 const std::vector<PrefabConfig>* prefabs, bool updateSiblingIndex);
    // A notice with one button, which the back key presses too.
    void OnStart(const std::string& title, const std::string& message, const std::string& btn_ok,
                 std::function<void()> action);
    // One labelled button (true) and a corner close button (false, and the back key).
    void OnStart(const std::string& title, const std::string& message, const std::string& btn_ok,
                 std::function<void(bool)> action);
    // Two labelled buttons: btn_ok gives true, btn_cancel false (and the back key).
    void OnStart(const std::string& title, const std::string& message, const std::string& btn_ok,
                 const std::string& btn_cancel, std::function<void(bool)> action);

private:
    engine::Transform* Child(const std::string& path) const;
};

KESTOVA_DECLARE_COMPONENT(MessageBoxScene);

}  // namespace kestova
