// Base of every popup: a sound when it opens or shows and another when it closes or hides.
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "framework/BaseScene.h"

namespace kestova {

class SoundScene : public BaseScene {
public:
    static constexpr const char* kOpenSound = "popscene_open.wav";
    static constexpr const char* kCloseSound = "popscene_close.wav";

    // The one listener every popup shares: the sound for a state, or nothing.
    static const SceneListener& SoundListener();

protected:
    // Subclasses with their own creation step call this first.
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(SoundScene);

}  // namespace kestova
