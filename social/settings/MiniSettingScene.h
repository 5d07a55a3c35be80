// The level screen's small settings popup: sound and music switches and the quit button.
#pragma once

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class MiniSettingScene : public SoundScene {
public:
    static constexpr const char* kTemplate = "Scenes/MiniSettingScene.prefab";

    static MiniSettingScene* Open(std::function<void()> action);
    // `action` (may be empty) runs after the quit button closed the popup.
    void OnStart(std::function<void()> action);
};

KESTOVA_DECLARE_COMPONENT(MiniSettingScene);

}  // namespace kestova
