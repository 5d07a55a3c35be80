// Ready-made tweens of a transform: moves, rotations, scales, curved paths, jumps and shakes.
#pragma once

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class Random;
class Transform;

// Every tween here targets the transform's object, so it dies with it. Start values are read when the
// tween starts (after any delay). Rotations lerp Euler angles by plain difference, so 0 to 720 turns twice.
TweenHandle LocalMove(Transform& transform, Vec3 end, float duration);
TweenHandle LocalMoveX(Transform& transform, float end, float duration);
TweenHandle LocalMoveY(Transform& transform, float end, float duration);
TweenHandle LocalMoveBy(Transform& transform, Vec3 change, float duration);
TweenHandle Move(Transform& transform, Vec3 end, float duration);
TweenHandle MoveX(Transform& transform, float end, float duration);
TweenHandle MoveY(Transform& transform, float end, float duration);
TweenHandle LocalRotate(Transform& transform, Vec3 endEuler, float duration);
TweenHandle Rotate(Transform& transform, Vec3 endEuler, float duration);
TweenHandle Scale(Transform& transform, float end, float duration);
TweenHandle Scale(Transform& transform, Vec3 end, float duration);
TweenHandle ScaleX(Transform& transform, float end, float duration);
TweenHandle ScaleY(Transform& transform, float end, float duration);

// Point of the quadratic Bézier curve from a through control c to b at t.
Vec3 QuadraticBezier(Vec3 a, Vec3 c, Vec3 b, float t);
// Along the quadratic curve from the position at start through `control` to `end`.
TweenHandle LocalPath(Transform& transform, Vec3 control, Vec3 end, float duration);
TweenHandle Path(Transform& transform, Vec3 control, Vec3 end, float duration);

// Hops to `end` in `jumps` arcs, each rising `power` above the straight line.
TweenHandle LocalJump(Transform& transform, Vec3 end, float power, int jumps, float duration);

struct ShakeSettings {
    float duration = 0.5f;
    Vec3 strength{1, 1, 0};  // per axis; a rotation shake uses z, in degrees
    int vibrato = 10;        // direction changes per second
    float randomness = 90;   // degrees a new direction may stray from straight back
    bool fadeOut = true;
};
// Shakes around the start value and returns to it. Directions come from `random`, which must be a
// visual stream; the forms without it use the world's visual random.
TweenHandle ShakePosition(Transform& transform, const ShakeSettings& settings, Random& random);
TweenHandle ShakePosition(Transform& transform, const ShakeSettings& settings);
TweenHandle ShakeRotation(Transform& transform, const ShakeSettings& settings, Random& random);
TweenHandle ShakeRotation(Transform& transform, const ShakeSettings& settings);

}  // namespace engine
