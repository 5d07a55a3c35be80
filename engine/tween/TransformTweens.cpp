/*
 * Builds tweens that move, rotate, scale, shake or jump a game object. Each public function picks
 * a getter and setter pair and a shape, a function from the start value and eased progress to a
 * new value. Make wraps these in a ShapedAction, gives it to the world's tween manager and targets
 * the object. At each step the action evaluates the shape and writes the result through Access,
 * which looks the object up again.
 */
#include "engine/tween/TransformTweens.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"

namespace engine {
namespace {

using Getter = Vec3 (*)(const Transform&);
using Setter = void (*)(Transform&, Vec3);

Vec3 GetLocalPosition(const Transform& t) {
    return t.localPosition();
}
void SetLocalPosition(Transform& t, Vec3 v) {
    t.SetLocalPosition(v);
}
Vec3 GetPosition(const Transform& t) {
    return t.position();
}
void SetPosition(Transform& t, Vec3 v) {
    t.SetPosition(v);
}
Vec3 GetLocalEuler(const Transform& t) {
    return t.localEulerAngles();
}
void SetLocalEuler(Transform& t, Vec3 v) {
    t.SetLocalEulerAngles(v);
}
Vec3 GetEuler(const Transform& t) {
    return t.eulerAngles();
}
void SetEuler(Transform& t, Vec3 v) {
    t.SetEulerAngles(v);
}
Vec3 GetLocalScale(const Transform& t) {
    return t.localScale();
}
void SetLocalScale(Transform& t, Vec3 v) {
    t.SetLocalScale(v);
}

// Reads and writes one transform property through a handle, so nothing touches a destroyed object.
struct Access {
    Handle<GameObject> object;
    Getter get;
    Setter set;
    Vec3 Read() const {
        GameObject* go = object.get();
        // A destroyed object reads as zero, and Write then does nothing.
        return go ? get(go->transform()) : Vec3{};
    }
    void Write(Vec3 v) const {
        if (GameObject* go = object.get()) set(go->transform(), v);
    }
};

// Start value captured at tween start, then the shape of (start, eased) written each step; a shape
// that also takes the current value, (start, current, eased), keeps what it does not move.
template <class Shape>
class ShapedAction : public TweenAction {
public:
    ShapedAction(Access access, Shape shape) : access_(access), shape_(std::move(shape)) {}
    // Read here and not in the constructor, so a tween that waits its turn begins from the value
    // the property holds by then.
    void Start() override { start_ = access_.Read(); }
    void Apply(float eased) override {
        // Chosen at compile time by the shape's parameters, so shapes with two arguments skip the
        // extra read.
        if constexpr (std::is_invocable_v<const Shape&, Vec3, Vec3, float>) {
            access_.Write(shape_(start_, access_.Read(), eased));
        } else {
            access_.Write(shape_(start_, eased));
        }
    }

private:
    Access access_;
    Shape shape_;
    Vec3 start_;
};

// Without a tween manager nothing is created and the caller gets an empty handle.
template <class Shape>
TweenHandle Make(Transform& transform, Getter get, Setter set, float duration, Shape shape) {
    GameObject& object = transform.gameObject();
    TweenManager* tweens = TweenRunner::For(object.world());
    if (!tweens) return {};
    return tweens
        ->Emplace<ShapedAction<Shape>>(duration, Access{Handle<GameObject>(object), get, set},
                                       std::move(shape))
        .SetTarget(TargetOf(object));
}

TweenHandle To(Transform& transform, Getter get, Setter set, Vec3 end, float duration) {
    return Make(transform, get, set, duration, [end](Vec3 start, float e) { return Lerp(start, end, e); });
}

// One axis moves, the others keep whatever they hold at each step (a joined tween may move them).
TweenHandle AxisTo(Transform& transform, Getter get, Setter set, int axis, float end, float duration) {
    return Make(transform, get, set, duration, [axis, end](Vec3 start, Vec3 current, float e) {
        // Interpolates from the captured start, not from the current value, which already holds
        // the previous step's progress.
        const float from = axis == 0 ? start.x : (axis == 1 ? start.y : start.z);
        float& field = axis == 0 ? current.x : (axis == 1 ? current.y : current.z);
        field = Lerp(from, end, e);
        return current;
    });
}

// Offsets visited by a shake, ending at zero; directions turn roughly back each step.
std::vector<Vec3> ShakeOffsets(const ShakeSettings& s, Random& random) {
    // A vibrato of 10 over 0.5 s gives 5 steps, so 6 offsets: zero, four displaced ones and zero.
    // The minimum of 2 leaves at least one displaced offset and keeps the fade's divisor above
    // zero.
    const int steps = std::max(2, static_cast<int>(std::lround(s.vibrato * s.duration)));
    const float stray = std::clamp(s.randomness, 0.f, 180.f);
    std::vector<Vec3> offsets;
    offsets.reserve(static_cast<size_t>(steps) + 1);
    offsets.push_back({});
    float angle = random.Range(0.f, 360.f);
    for (int i = 0; i < steps - 1; ++i) {
        // With 5 steps the factors are 1, 0.75, 0.5 and 0.25, so the first swing has full
        // strength.
        const float fade =
            s.fadeOut ? static_cast<float>(steps - 1 - i) / static_cast<float>(steps - 1) : 1.f;
        const float rad = angle * kDeg2Rad;
        offsets.push_back({std::cos(rad) * s.strength.x * fade, std::sin(rad) * s.strength.y * fade,
                           std::cos(rad) * s.strength.z * fade});
        // With no stray the shake goes back and forth on one line; with 180 the next direction can
        // be anything.
        angle += 180.f + random.Range(-stray, stray);
    }
    offsets.push_back({});
    return offsets;
}

// Needs at least two offsets, which ShakeOffsets guarantees.
Vec3 AlongOffsets(const std::vector<Vec3>& offsets, float t) {
    const float segments = static_cast<float>(offsets.size() - 1);
    const float at = std::clamp(t, 0.f, 1.f) * segments;
    // With 6 offsets, t = 0.5 gives 2.5, halfway between offsets 2 and 3. At t = 1 the index is
    // held to the last pair, so the second offset read stays inside the vector.
    const size_t index = std::min(static_cast<size_t>(at), offsets.size() - 2);
    return Lerp(offsets[index], offsets[index + 1], at - static_cast<float>(index));
}

// All random draws happen during this call, so the tween does not keep the generator, and playing
// it again follows the same offsets.
TweenHandle Shake(Transform& transform, const ShakeSettings& settings, Random& random, bool rotation) {
    ShakeSettings s = settings;
    // Written as a negated comparison so that a NaN duration is also replaced.
    if (!(s.duration > 0) || s.vibrato < 1) {
        LogError("Shake needs a positive duration and vibrato; shaking for 0.5 s at 10 instead");
        s.duration = 0.5f;
        s.vibrato = 10;
    }
    std::vector<Vec3> offsets = ShakeOffsets(s, random);
    // Position shakes stay in the x-y plane, and rotation shakes turn about z only.
    if (rotation) {
        for (Vec3& o : offsets) o = {0, 0, o.z};
    } else {
        for (Vec3& o : offsets) o.z = 0;
    }
    auto shape = [offsets = std::move(offsets)](Vec3 start, float e) {
        return start + AlongOffsets(offsets, e);
    };
    // Linear easing gives each leg between two offsets an equal share of the duration; the fading
    // is already in the offsets.
    return Make(transform, rotation ? GetLocalEuler : GetLocalPosition,
                rotation ? SetLocalEuler : SetLocalPosition, s.duration, std::move(shape))
        .SetEase(Ease::Linear);
}

}  // namespace

TweenHandle LocalMove(Transform& t, Vec3 end, float d) {
    return To(t, GetLocalPosition, SetLocalPosition, end, d);
}
TweenHandle LocalMoveX(Transform& t, float end, float d) {
    return AxisTo(t, GetLocalPosition, SetLocalPosition, 0, end, d);
}
TweenHandle LocalMoveY(Transform& t, float end, float d) {
    return AxisTo(t, GetLocalPosition, SetLocalPosition, 1, end, d);
}
// The end is worked out from the captured start, so the change adds to wherever the object is when
// the tween starts.
TweenHandle LocalMoveBy(Transform& t, Vec3 change, float d) {
    return Make(t, GetLocalPosition, SetLocalPosition, d,
                [change](Vec3 start, float e) { return Lerp(start, start + change, e); });
}
TweenHandle Move(Transform& t, Vec3 end, float d) {
    return To(t, GetPosition, SetPosition, end, d);
}
TweenHandle MoveX(Transform& t, float end, float d) {
    return AxisTo(t, GetPosition, SetPosition, 0, end, d);
}
TweenHandle MoveY(Transform& t, float end, float d) {
    return AxisTo(t, GetPosition, SetPosition, 1, end, d);
}
// Angles are interpolated as plain numbers, not along the shortest turn: from 350 to 10 the
// halfway value is 180.
TweenHandle LocalRotate(Transform& t, Vec3 end, float d) {
    return To(t, GetLocalEuler, SetLocalEuler, end, d);
}
TweenHandle Rotate(Transform& t, Vec3 end, float d) {
    return To(t, GetEuler, SetEuler, end, d);
}
// The one value goes to all three axes, z included.
TweenHandle Scale(Transform& t, float end, float d) {
    return To(t, GetLocalScale, SetLocalScale, {end, end, end}, d);
}
TweenHandle Scale(Transform& t, Vec3 end, float d) {
    return To(t, GetLocalScale, SetLocalScale, end, d);
}
TweenHandle ScaleX(Transform& t, float end, float d) {
    return AxisTo(t, GetLocalScale, SetLocalScale, 0, end, d);
}
TweenHandle ScaleY(Transform& t, float end, float d) {
    return AxisTo(t, GetLocalScale, SetLocalScale, 1, end, d);
}

// The weights add up to 1. At t = 0.5 they are 0.25, 0.5 and 0.25, so the curve bends towards c
// without generally reaching it.
Vec3 QuadraticBezier(Vec3 a, Vec3 c, Vec3 b, float t) {
    const float u = 1 - t;
    return a * (u * u) + c * (2 * u * t) + b * (t * t);
}

// The control point is a position in the parent's space, not an offset from the start.
TweenHandle LocalPath(Transform& t, Vec3 control, Vec3 end, float d) {
    return Make(t, GetLocalPosition, SetLocalPosition, d,
                [control, end](Vec3 start, float e) { return QuadraticBezier(start, control, end, e); });
}
TweenHandle Path(Transform& t, Vec3 control, Vec3 end, float d) {
    return Make(t, GetPosition, SetPosition, d,
                [control, end](Vec3 start, float e) { return QuadraticBezier(start, control, end, e); });
}

TweenHandle LocalJump(Transform& t, Vec3 end, float power, int jumps, float d) {
    if (jumps < 1) {
        LogError("A jump needs at least one hop; using 1");
        jumps = 1;
    }
    return Make(t, GetLocalPosition, SetLocalPosition, d, [end, power, jumps](Vec3 start, float e) {
        // With 2 jumps, e = 0.25 gives hop 0.5, the middle of the first hop, where 4 * 0.5 * 0.5 =
        // 1 adds the full power to y.
        const float hop = e * static_cast<float>(jumps);
        // An ease that overshoots can pass 1; no height is added there, so the object does not
        // begin another hop.
        const float within = e >= 1 ? 0.f : hop - std::floor(hop);
        Vec3 p = Lerp(start, end, e);
        p.y += power * 4 * within * (1 - within);
        return p;
    });
}

TweenHandle ShakePosition(Transform& t, const ShakeSettings& s, Random& random) {
    return Shake(t, s, random, false);
}
// Draws from the world's visual random source; the overload above lets the caller supply the
// generator.
TweenHandle ShakePosition(Transform& t, const ShakeSettings& s) {
    return Shake(t, s, t.gameObject().world().visualRandom(), false);
}
TweenHandle ShakeRotation(Transform& t, const ShakeSettings& s, Random& random) {
    return Shake(t, s, random, true);
}
TweenHandle ShakeRotation(Transform& t, const ShakeSettings& s) {
    return Shake(t, s, t.gameObject().world().visualRandom(), true);
}

}  // namespace engine
