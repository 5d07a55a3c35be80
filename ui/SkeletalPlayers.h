// Interface players of the two skeletal runtimes: play a named animation, call back once it has had time
// to finish, and set the figures' sorting order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/SkeletonAnimation.h"
#include "framework/DelayBehaviour.h"

namespace kestova {

// Track 0 of a SkeletonAnimation found below its object.
class SpineSpriteUI : public DelayBehaviour {
public:
    engine::Handle<engine::SkeletonAnimation> skeletonAnimation;

    // Calls back after one length of the animation, looping or not; an unknown animation is logged and
    // calls back at once, so whoever waits goes on. Dropped when the object is inactive.
    SpineSpriteUI& Play(const std::string& animationName, bool loop,
                        std::function<void(engine::GameObject*)> done = {});
    // Every renderer on the object or below it.
    SpineSpriteUI& UpdateLayer(int sortingOrder);
    // One after another, each once.
    void PlayAnimations(std::vector<std::string> animationNames);

protected:
    // Inside a screen the figure draws in its canvas's order.
    void Start() override;

private:
    engine::SkeletonAnimation* Animation();
    float LengthOf(const std::string& name);
    engine::Routine PlayInTurn(std::vector<std::string> names);
};

// An ArmatureAnimation on its own object.
class DragonSpriteUI : public DelayBehaviour {
public:
    engine::Handle<engine::ArmatureAnimation> component;

    // Calls back after all the plays; an unknown animation is logged and calls back at once.
    void Play(const std::string& animationName, int playTimes, std::function<void()> done = {});
    void UpdateLayer(int sortingOrder);

protected:
    void Start() override;

private:
    engine::ArmatureAnimation* Armature();
};

KESTOVA_DECLARE_COMPONENT(SpineSpriteUI);
KESTOVA_DECLARE_COMPONENT(DragonSpriteUI);

}  // namespace kestova
