// Local moves of a piece one after another, played as a single tween on the tween library's timeline.
#pragma once

#include <functional>
#include <span>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace engine {
class Transform;
class TweenManager;
}  // namespace engine

namespace kestova {

struct LocalLeg {
    engine::Vec3 target;
    float seconds;
};

// Moves `piece` through up to three `legs` (more are not played), each easing by `ease`, on the path,
// frame for frame, of a sequence of the library's local moves appended one after another, each starting
// from where the piece stands when it begins; then runs `done`, on the frame and at the turn that
// sequence's completion would. Every falling piece slides home and bounces, and one tween costs a
// refilling board far less than a sequence of moves. Like that sequence it has no target, so a kill or
// completion by the piece's target leaves it running.
void PlayLocalLegs(engine::TweenManager& tweens, engine::Transform& piece, std::span<const LocalLeg> legs,
                   engine::Ease ease, std::function<void()> done = {});

}  // namespace kestova
