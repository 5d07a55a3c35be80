// Track-based skeletal animation player: set a named clip on track 0, looping or once.
#pragma once

#include "engine/render/ClipAnimator.h"

namespace engine {

class SkeletonAnimation : public ClipAnimator {
public:
    // Only track 0 exists; other tracks are refused with a warning.
    bool SetAnimation(int track, const std::string& name, bool loop);

    // Raised at the end of every pass of the clip on track 0 (each loop, or the single play).
    Event<const std::string&> onComplete;

protected:
    void OnPassEnd(const std::string& clip, bool) override { onComplete.Invoke(clip); }
};

KESTOVA_DECLARE_COMPONENT(SkeletonAnimation);

}  // namespace engine
