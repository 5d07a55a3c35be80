// Asks before a started level is given up, and warns of the win-streak reward a give-up would lose.
#pragma once

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class QuitGameConfirmScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/QuitGameConfirmScene.prefab";

    // Pushed on the default stack; none (logged) without the template.
    static QuitGameConfirmScene* Open(bool isFree, std::function<void()> callback);
    void OnStart(bool isFree, std::function<void()> callback);
    void OnStartInScene(std::function<void()> callback);
    // The quit button's click.
    void Quit();

    // The streak piece set's icon at the streak's step, empty when none.
    static std::string StreakIcon();

private:
    std::function<void()> callback_;
    bool warning_ = false;
    bool answered_ = false;
};

KESTOVA_DECLARE_COMPONENT(QuitGameConfirmScene);

}  // namespace kestova
