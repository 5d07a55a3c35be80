// The lives popup, the play-levels tip and the extra-moves popup that is never opened.
#pragma once

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

class HeartTipScene : public SoundScene {
public:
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

class PlayLevelTipsScene : public SoundScene {
public:
    void Play();

protected:
    void Awake() override;
};

class BuyStepScene : public SoundScene {
public:
    void OnStart(std::function<void(bool)> callback) { (void)callback; }
};

KESTOVA_REGISTER_COMPONENT(HeartTipScene, Field("UICanvas", &HeartTipScene::UICanvas),
                           Field("BackgroundCanvasUI", &HeartTipScene::BackgroundCanvasUI));
KESTOVA_REGISTER_COMPONENT(PlayLevelTipsScene, Field("UICanvas", &PlayLevelTipsScene::UICanvas),
                           Field("BackgroundCanvasUI", &PlayLevelTipsScene::BackgroundCanvasUI));
KESTOVA_REGISTER_COMPONENT(BuyStepScene, Field("UICanvas", &BuyStepScene::UICanvas),
                           Field("BackgroundCanvasUI", &BuyStepScene::BackgroundCanvasUI));

}  // namespace kestova
