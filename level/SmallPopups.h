// The play-levels tip and the extra-moves popup that is never opened.
#pragma once

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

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

KESTOVA_DECLARE_COMPONENT(PlayLevelTipsScene);
KESTOVA_DECLARE_COMPONENT(BuyStepScene);

}  // namespace kestova
