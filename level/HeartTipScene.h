// The lives popup: the lives left, the next one's countdown, and a way to more.
#pragma once

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class HeartTipScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/HeartTipScene";
    // Pushed on the default stack and filled; none without the template.
    static HeartTipScene* Open(std::function<void()> callback);

    // Fills the popup; run again with the same callback each time its countdown elapses.
    void OnStart(std::function<void()> callback);
    void Buy();
    void Watch();
    void Club();

private:
    void AddLives(int number);

    std::function<void()> callback_;
    bool adding_ = false;
};

KESTOVA_DECLARE_COMPONENT(HeartTipScene);

}  // namespace kestova
