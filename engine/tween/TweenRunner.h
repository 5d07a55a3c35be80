// Drives a TweenManager from a World's tween phase and makes it reachable from that world.
#pragma once

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenManager.h"

namespace engine {

class World;

class TweenRunner {
public:
    explicit TweenRunner(World& world);
    ~TweenRunner();
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    TweenManager& tweens() { return tweens_; }

    // The manager driven for this world; null (with a logged error) when no runner serves it.
    static TweenManager* For(const World& world);

private:
    World& world_;
    TweenManager tweens_;
    Subscription phase_;
    bool registered_ = false;
};

// A target that reads as gone once the object (or the object a component sits on) is destroyed.
TweenTarget TargetOf(const Object& object);

}  // namespace engine
