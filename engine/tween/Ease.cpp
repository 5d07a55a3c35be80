/*
 * Computes eased progress in double precision. CurveValue clamps the input, answers both ends
 * itself and hands the rest to Evaluate, which picks a formula by curve. Many out and in-out forms
 * are not written out but derived from an in curve by mirroring it.
 */
#include "engine/tween/Ease.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {
namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kBack = 1.70158;
constexpr double kBackInOut = kBack * 1.525;

// Four parabolas of equal steepness, shifted so that neighbours meet at 1. At t = 1 / 2.75 the
// first gives 1, and the second gives 0.25 + 0.75 = 1.
double OutBounce(double t) {
    constexpr double n = 7.5625;
    constexpr double d = 2.75;
    if (t < 1 / d) return n * t * t;
    if (t < 2 / d) {
        t -= 1.5 / d;
        return n * t * t + 0.75;
    }
    if (t < 2.5 / d) {
        t -= 2.25 / d;
        return n * t * t + 0.9375;
    }
    t -= 2.625 / d;
    return n * t * t + 0.984375;
}

// In-out curves mirror the in curve around the midpoint.
template <class In>
double InOut(double t, In in) {
    // For a square, t = 0.25 gives 0.25 / 2 = 0.125 and t = 0.75 gives 1 - 0.125 = 0.875. The
    // halves join at 0.5 because in(1) is 1.
    return t < 0.5 ? in(2 * t) / 2 : 1 - in(2 - 2 * t) / 2;
}

double Evaluate(Ease ease, double t) {
    auto power = [](int n) { return [n](double x) { return std::pow(x, n); }; };
    // Turns an in curve by half a turn: a square at 0.25 becomes 1 - 0.75 * 0.75 = 0.4375.
    auto out = [](auto in, double x) { return 1 - in(1 - x); };
    auto inSine = [](double x) { return 1 - std::cos(x * kPi / 2); };
    // The power alone would give 2^-10 at 0, so zero is answered apart.
    auto inExpo = [](double x) { return x == 0 ? 0.0 : std::pow(2.0, 10 * x - 10); };
    auto inCirc = [](double x) { return 1 - std::sqrt(1 - x * x); };
    // Dips below zero before rising: at 0.5 it is about -0.088.
    auto inBack = [](double x) { return (kBack + 1) * x * x * x - kBack * x * x; };
    auto inBounce = [](double x) { return 1 - OutBounce(1 - x); };
    auto inElastic = [](double x) {
        if (x == 0 || x == 1) return x;
        // The sine repeats every 0.3 of x while the power of two grows, so the swings widen
        // towards the end.
        return -std::pow(2.0, 10 * x - 10) * std::sin((x * 10 - 10.75) * (2 * kPi / 3));
    };
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return inSine(t);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::InQuad:
            return power(2)(t);
        case Ease::OutQuad:
            return out(power(2), t);
        case Ease::InOutQuad:
            return InOut(t, power(2));
        case Ease::InCubic:
            return power(3)(t);
        case Ease::OutCubic:
            return out(power(3), t);
        case Ease::InOutCubic:
            return InOut(t, power(3));
        case Ease::InQuart:
            return power(4)(t);
        case Ease::OutQuart:
            return out(power(4), t);
        case Ease::InOutQuart:
            return InOut(t, power(4));
        case Ease::InQuint:
            return power(5)(t);
        case Ease::OutQuint:
            return out(power(5), t);
        case Ease::InOutQuint:
            return InOut(t, power(5));
        case Ease::InExpo:
            return inExpo(t);
        case Ease::OutExpo:
            return t == 1 ? 1.0 : 1 - std::pow(2.0, -10 * t);
        case Ease::InOutExpo:
            return (t == 0 || t == 1) ? t : InOut(t, inExpo);
        case Ease::InCirc:
            return inCirc(t);
        case Ease::OutCirc:
            return out(inCirc, t);
        case Ease::InOutCirc:
            return InOut(t, inCirc);
        case Ease::InElastic:
            return inElastic(t);
        case Ease::OutElastic:
            return out(inElastic, t);
        case Ease::InOutElastic:
            return InOut(t, inElastic);
        case Ease::InBack:
            return inBack(t);
        case Ease::OutBack:
            return out(inBack, t);
        case Ease::InOutBack:
            return InOut(t, [](double x) { return (kBackInOut + 1) * x * x * x - kBackInOut * x * x; });
        case Ease::InBounce:
            return inBounce(t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            return InOut(t, inBounce);
    }
    // Reached only by a value that is none of the enumerators, which then plays as linear.
    return t;
}

}  // namespace

// Only the input is clamped: back and elastic curves can return values outside 0 to 1 between the
// ends.
float CurveValue(Ease ease, float t) {
    const double clamped = std::clamp(static_cast<double>(t), 0.0, 1.0);
    // Ends are exact so a finished tween lands precisely on its end value.
    if (clamped == 0) return 0;
    if (clamped == 1) return 1;
    return static_cast<float>(Evaluate(ease, clamped));
}

}  // namespace engine
