// Named easing curves that map a tween's linear progress to its shaped progress.
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InElastic,
    OutElastic,
    InOutElastic,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

// Shaped progress for t in [0, 1]; t outside is clamped. Every curve gives 0 at 0 and 1 at 1.
float CurveValue(Ease ease, float t);

// The same. Sequences play linear by default and most tweens keep the default out-quad, and both ask
// every frame, so those two are answered inline, with the general curve's own steps.
inline float EaseValue(Ease ease, float t) {
    if (ease == Ease::OutQuad && t > 0 && t < 1) {
        const double rest = 1 - static_cast<double>(t);
        return static_cast<float>(1 - rest * rest);
    }
    if (ease != Ease::Linear) return CurveValue(ease, t);
    if (t > 0) return t < 1 ? t : 1.f;
    return t == t ? 0.f : t;  // a NaN stays one
}

}  // namespace engine
