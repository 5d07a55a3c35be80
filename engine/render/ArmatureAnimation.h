// Armature animation player: play a named clip a number of times, then call back.
#pragma once

#include "engine/render/ClipAnimator.h"

namespace engine {

class ArmatureAnimation : public ClipAnimator {
public:
    // playTimes: 0 plays endlessly, a negative value uses the clip's own setting, N plays N times.
    bool Play(const std::string& name, int playTimes = -1);
    // Length of all the plays Play(name, playTimes) would make; 0 for endless or missing clips.
    float TotalTime(const std::string& name, int playTimes = -1) const;

    // Raised once after the last play; never for endless play.
    Event<const std::string&> onComplete;
    // Raised at the end of each play.
    Event<const std::string&> onLoopComplete;

protected:
    void OnPassEnd(const std::string& clip, bool finished) override;
};

KESTOVA_DECLARE_COMPONENT(ArmatureAnimation);

}  // namespace engine
