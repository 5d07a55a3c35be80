// The screens of the calendar events: the collect event, the win streak and the pass-level reward.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "ui/SoundScene.h"

namespace kestova {

// The collect event's progress, time left and reward; its button collects once the goal is reached.
class ActivityCollectScene : public SoundScene {
public:
    bool collected() const { return collected_; }

protected:
    void Awake() override;

private:
    void Collect();
    bool collected_ = false;
};

// The win streak: the count, the time left and the ladder of rungs, the next level's rung marked.
class ContinueWinScene : public SoundScene {
protected:
    void Start() override;
};

// The pass-level reward: levels still to pass, or the reward to collect.
class PassLevelRewardScene : public SoundScene {
protected:
    void Awake() override;

private:
    bool collected_ = false;
};

KESTOVA_DECLARE_COMPONENT(ActivityCollectScene);
KESTOVA_DECLARE_COMPONENT(ContinueWinScene);
KESTOVA_DECLARE_COMPONENT(PassLevelRewardScene);

}  // namespace kestova
