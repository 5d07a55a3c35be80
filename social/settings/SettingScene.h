// The room's settings popup: sound and music switches, name and avatar, ids, sub-screens, sign-in and quit.
#pragma once

#include <functional>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "social/network/SocialPlatform.h"
#include "ui/SoundScene.h"

namespace kestova {

class SettingScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/SettingScene.prefab";
    static constexpr const char* kBase = "Canvas/parent/bg/";

    // Opens the popup on the default stack and starts it; null when the template is missing.
    static SettingScene* Open(std::function<void()> action);
    // `action` (may be empty) runs on quit, and comes back with every settings screen a sub-screen reopens.
    void OnStart(std::function<void()> action);
    // Shows each pair's button only for an offered platform and wires it to sign in or out.
    static void UpdateButtons(const std::vector<SocialPlatformButton>& pairs);

private:
    void Close();
};

KESTOVA_DECLARE_COMPONENT(SettingScene);

}  // namespace kestova
