// The curtain every move between room, town map and level passes under: "Down" covers, "Up" uncovers.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "framework/BaseScene.h"

namespace kestova {

class TransitionScene : public BaseScene {
public:
    static constexpr const char* kPrefab = "Scenes/TransitionScene.prefab";
    static constexpr const char* kArmature = "Canvas/background";
    static constexpr const char* kCurtain = "Canvas/background/curtain";

    // The effect's own length is used, not the stack's duration.
    void CustomizeOpenEffect(std::function<void()> action, float duration) override;
    void CustomizeCloseEffect(std::function<void()> action, float duration) override;

private:
    // Plays `animation` once, slides the curtain to `height` over its length, then runs `action`.
    void Run(const char* animation, float height, const char* sound, std::function<void()> action);
};

KESTOVA_DECLARE_COMPONENT(TransitionScene);

}  // namespace kestova
