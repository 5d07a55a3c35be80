// The popup of what is new: the version reward (collect 30 minutes of unlimited lives) or the update prompt.
#pragma once

#include <functional>
#include <string>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class VersionRewardScene : public SoundScene {
public:
    static constexpr int kRewardMinutes = 30;

    // The reward form: the collect button grants, then `then` runs at once (it saves the game).
    void OnStart(const std::string& title_text, const std::string& message_text, const std::string& button_text,
                 std::function<void()> then);
    // The update prompt: the button opens the store page and the popup stays; closable unless `force`.
    void OnStart(const std::string& title_text, const std::string& message_text, const std::string& button_text,
                 const std::string& storeUrl, bool force, std::function<void()> then);
    void UpdateUI(const std::string& title_text, const std::string& message_text, const std::string& button_text);

private:
    void Collect();

    std::function<void()> then_;
    bool collected_ = false;
};

KESTOVA_DECLARE_COMPONENT(VersionRewardScene);

namespace KestovaHelper3 {
inline constexpr const char* kVersionRewardScene = "Scenes/VersionRewardScene.prefab";
// The room-entry step: true when it opened the reward popup.
bool ShowVersionBonus();
}  // namespace KestovaHelper3

}  // namespace kestova
