// The avatar editor: the player's name and one of the 17 built-in avatars or, signed in, the social picture.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "social/players/CityPlayer.h"
#include "ui/SoundScene.h"

namespace engine {
class GameObject;
}

namespace kestova {

class AvatarScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/AvatarScene.prefab";
    static constexpr const char* kItemTemplate = "avatar_select_ui.prefab";
    static constexpr const char* kInput = "Canvas/CommonPopup/left/InputField";
    static constexpr const char* kCurrent = "Canvas/CommonPopup/left/CurrentAvatar";
    static constexpr const char* kDone = "Canvas/CommonPopup/bg/btn_continue";
    static constexpr const char* kList = "Canvas/CommonPopup/right/Viewport/Content";

    // `action` runs once the editor has closed.
    void OnStart(std::function<void()> action);
    // The item that carries the check mark, or null.
    engine::GameObject* selected() const { return selected_.get(); }

protected:
    void Awake() override;

private:
    void NameEdited(const std::string& text);
    void Select(engine::GameObject& item);
    void PickBuiltIn(engine::GameObject& item, const std::string& avatar);
    void PickSocial(engine::GameObject& item);
    void RedrawCurrent();
    void Done();

    engine::Handle<engine::GameObject> selected_;
    CityPlayer socialRecord_;
    std::function<void()> action_;
};

KESTOVA_DECLARE_COMPONENT(AvatarScene);

// Asks for a name once, during the opening comic; its button stays grey while the cleaned name is empty.
class PlayerNameScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/PlayerNameScene.prefab";
    static constexpr const char* kInput = "Canvas/CommonPopup/bg/InputField";
    static constexpr const char* kButton = "Canvas/CommonPopup/bg/btn_continue";

protected:
    void Awake() override;
    // The field takes the keyboard as the popup opens, so the first keys typed are kept.
    void Start() override;

private:
    void Changed(const std::string& text);
    void Continue();
};

KESTOVA_DECLARE_COMPONENT(PlayerNameScene);

// A screen whose start does nothing; kept for the screens that name it.
class PlayerDialogScene : public BaseScene {
public:
    void OnStart(const std::string& /*player*/, const std::string& /*message*/) {}
};

KESTOVA_DECLARE_COMPONENT(PlayerDialogScene);

}  // namespace kestova
