// Small bubbles next to an element of a screen, each on a full-canvas layer that a tap anywhere closes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/EconomyConfigs.h"
#include "ui/ButtonConfig.h"

namespace engine {
class GameObject;
class Sprite;
class Transform;
}  // namespace engine

namespace kestova {

class LayerHelper {
public:
    static constexpr const char* kBoosterBubble = "message_boosters_ui";
    static constexpr const char* kBoosterRow = "booster_fly_ui.prefab";
    static constexpr const char* kPicture = "background_canvas.prefab";
    static constexpr int kBackKeyOrder = -1;

    // A menu of buttons, live at once; a button closes the menu, then runs its action with the button.
    // Returns the catcher layer (null without a canvas above the anchor).
    static engine::GameObject* CreateButton(engine::Transform& anchor, const std::string& buttonBackPrefab,
                                            const std::vector<ButtonConfig>& buttons);
    // A message bubble; `adjust` sees the bubble right after creation, `closed` runs once it has closed.
    static engine::GameObject* CreateMessage(engine::Transform& anchor, const std::string& prefab,
                                             const std::string& label,
                                             std::function<void(engine::Transform&)> adjust,
                                             std::function<void()> closed);
    static engine::GameObject* CreateBoosters(engine::Transform& anchor, const std::vector<BoosterConfig>& boosters);
    // A full-screen picture until tapped.
    static engine::GameObject* CreateTextureMessage(const std::shared_ptr<engine::Sprite>& sprite);
};

}  // namespace kestova
