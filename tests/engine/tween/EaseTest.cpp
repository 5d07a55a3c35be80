/*
 * Checks easing curves as plain functions of progress, with no tween or clock involved. One test
 * pins sample points inside the curves, one holds EaseValue to CurveValue bit for bit for two
 * eases, and one walks the enum to check both ends and the clamp.
 */
#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>

namespace engine {
namespace {

struct EaseCase {
    Ease ease;
    float t;
    float expected;
};

TEST(EaseTest, MatchesKnownValues) {
    // The in-out curves are sampled off the middle, since at 0.5 they would tell nothing of their
    // shape. Most can be checked from their in-curve: InCubic gives 0.125 at 0.5, so InOutCubic
    // gives half of it, 0.0625, at 0.25. InOutBack is not half of InBack, because it overshoots
    // further.
    const EaseCase cases[] = {
        {Ease::Linear, 0.25f, 0.25f},
        {Ease::InSine, 0.5f, 0.2928932f},
        {Ease::OutSine, 0.5f, 0.7071068f},
        {Ease::InOutSine, 0.25f, 0.1464466f},
        {Ease::InQuad, 0.5f, 0.25f},
        {Ease::OutQuad, 0.5f, 0.75f},
        {Ease::InOutQuad, 0.25f, 0.125f},
        {Ease::InOutQuad, 0.75f, 0.875f},
        {Ease::InCubic, 0.5f, 0.125f},
        {Ease::OutCubic, 0.5f, 0.875f},
        {Ease::InOutCubic, 0.25f, 0.0625f},
        {Ease::InQuart, 0.5f, 0.0625f},
        {Ease::OutQuart, 0.5f, 0.9375f},
        {Ease::InOutQuart, 0.75f, 0.96875f},
        {Ease::InQuint, 0.5f, 0.03125f},
        {Ease::OutQuint, 0.5f, 0.96875f},
        {Ease::InOutQuint, 0.25f, 0.015625f},
        {Ease::InExpo, 0.5f, 0.03125f},
        {Ease::OutExpo, 0.5f, 0.96875f},
        {Ease::InOutExpo, 0.25f, 0.015625f},
        {Ease::InCirc, 0.5f, 0.1339746f},
        {Ease::OutCirc, 0.5f, 0.8660254f},
        {Ease::InOutCirc, 0.25f, 0.0669873f},
        {Ease::InBack, 0.5f, -0.0876975f},
        {Ease::OutBack, 0.5f, 1.0876975f},
        {Ease::InOutBack, 0.25f, -0.0996818f},
        {Ease::InElastic, 0.5f, -0.015625f},
        {Ease::OutElastic, 0.5f, 1.015625f},
        {Ease::InOutElastic, 0.25f, -0.0078125f},
        {Ease::OutBounce, 0.2f, 0.3025f},
        {Ease::OutBounce, 0.5f, 0.765625f},
        {Ease::InBounce, 0.5f, 0.234375f},
        {Ease::InOutBounce, 0.25f, 0.1171875f},
    };
    for (const EaseCase& c : cases) {
        EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-5f)
            << "ease " << static_cast<int>(c.ease) << " at " << c.t;
    }
}

// The inline answers must be the general ones to the bit: a sign of zero or a NaN lost, or a square
// taken in floats, would move a timeline or a piece differently.
TEST(EaseTest, InlineEasesAnswerBitForBitAsTheGeneralCurve) {
    // Both zeros, the largest float below 1, progress outside 0 to 1, and values that are not
    // finite. The square of 1e-30 is too small for a float but not for a double.
    const float values[] = {-0.f,
                            0.f,
                            1e-30f,
                            0.25f,
                            0.99999994f,
                            1.f,
                            1.5f,
                            -2.f,
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN()};
    for (Ease ease : {Ease::Linear, Ease::OutQuad}) {
        for (float t : values) {
            const float fast = EaseValue(ease, t), general = CurveValue(ease, t);
            // Compared as bits because == takes -0 and 0 as equal and a NaN as different from
            // itself.
            EXPECT_EQ(std::bit_cast<uint32_t>(fast), std::bit_cast<uint32_t>(general)) << t;
        }
        // Progress as frames of 1/60 s give it through tweens of common lengths.
        for (float length : {0.1f, 0.12f, 0.18f, 0.26f, 0.35f, 1.f}) {
            // A length of 0.12 s gives frames 1 to 7, so progress from about 0.139 to 0.972.
            for (int frame = 1; frame * (1.0 / 60) < length; ++frame) {
                const float t = static_cast<float>(frame * (1.0 / 60) / length);
                EXPECT_EQ(std::bit_cast<uint32_t>(EaseValue(ease, t)),
                          std::bit_cast<uint32_t>(CurveValue(ease, t)))
                    << static_cast<int>(ease) << " at " << t;
            }
        }
    }
}

TEST(EaseTest, EveryEaseStartsAtZeroEndsAtOneAndClamps) {
    // Relies on the enum having no gaps and on InOutBounce being its last value; an ease added
    // after it would not be checked here.
    for (int i = 0; i <= static_cast<int>(Ease::InOutBounce); ++i) {
        const auto ease = static_cast<Ease>(i);
        // Exact, with no tolerance: a bare 2^(10t - 10) would still be about 0.001 at 0, so an
        // exponential curve has to meet its ends exactly.
        EXPECT_EQ(EaseValue(ease, 0), 0.f) << i;
        EXPECT_EQ(EaseValue(ease, 1), 1.f) << i;
        EXPECT_EQ(EaseValue(ease, -3), 0.f) << i;
        EXPECT_EQ(EaseValue(ease, 7), 1.f) << i;
    }
}

}  // namespace
}  // namespace engine
