/*
 * Parses list entries with a fallback, draws weighted random indices, and computes binomials,
 * Bezier points and direction angles. The curve code builds on Combination and Pow, and
 * Combination builds on Factorial, so the factorial's limit of 12 carries through to the number of
 * control points.
 */
#include "framework/MathHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <stdexcept>

#include "engine/core/Random.h"
#include "engine/core/World.h"

#include "framework/TextParse.h"

namespace kestova {

int MathHelper::TryParse(const std::vector<std::string>& arrays, int index, int defaultVaule) {
    if (index < 0 || static_cast<std::size_t>(index) >= arrays.size()) return defaultVaule;
    return text::ParseInt32(arrays[static_cast<std::size_t>(index)]).value_or(defaultVaule);
}

bool MathHelper::TryParse(const std::vector<std::string>& arrays, int index, bool defaultVaule) {
    if (index < 0 || static_cast<std::size_t>(index) >= arrays.size()) return defaultVaule;
    return text::ParseBool(arrays[static_cast<std::size_t>(index)]).value_or(defaultVaule);
}

int MathHelper::Factorial(int n) {
    // 12! is the largest that fits in 32 bits.
    if (n < 0 || n > 12) throw std::invalid_argument("Factorial: n must be 0..12");
    int r = 1;
    for (int i = 2; i <= n; ++i) r *= i;
    return r;
}

float MathHelper::Pow(float g, int count) {
    float r = 1.0f;
    for (int i = 0; i < count; ++i) r *= g;
    return r;
}

int MathHelper::Combination(int m, int n) {
    if (m < 0 || n > 12 || m > n) throw std::invalid_argument("Combination: needs 0 <= m <= n <= 12");
    // The division leaves no remainder, and the divisor never exceeds n!, so it fits as well. For
    // m = 2 and n = 4 this is 24 / (2 * 2) = 6.
    return Factorial(n) / (Factorial(n - m) * Factorial(m));
}

int MathHelper::Random(const std::vector<int>& ps, engine::Random& random) {
    // Summed in 64 bits, so large weights do not overflow before the total is capped for the draw.
    const long long total = std::accumulate(ps.begin(), ps.end(), 0LL);
    if (total <= 0) return 0;
    long long r = random.Range(0, static_cast<int>(std::min<long long>(total, INT32_MAX)));
    for (std::size_t i = 0; i < ps.size(); ++i) {
        // Takes the weights off the draw until it goes below zero. With weights 2, 3, 5 and a draw
        // of 4, it runs 2, then -1, and gives index 1. A weight of zero is passed over.
        r -= ps[i];
        if (r < 0) return static_cast<int>(i);
    }
    return 0;
}

int MathHelper::Random(const std::vector<int>& ps) {
    return Random(ps, engine::World::Current()->random());
}

engine::Vec3 MathHelper::Beizer(const std::vector<engine::Vec3>& vectors, float gt) {
    engine::Vec3 sum{0, 0, 0};
    const int n = static_cast<int>(vectors.size());
    if (n == 0) return sum;
    // Past 13 points the binomials no longer fit; such curves are refused by Combination.
    for (int i = 0; i < n; ++i) {
        // For three points at gt = 0.5 the factors are 0.25, 0.5 and 0.25. Pow gives 1 for a count
        // of 0, so gt = 0 yields exactly the first point.
        const float factor =
            (Pow(1.0f - gt, n - 1 - i) * static_cast<float>(Combination(i, n - 1))) * Pow(gt, i);
        sum = sum + vectors[static_cast<std::size_t>(i)] * factor;
    }
    return sum;
}

engine::Vec3 MathHelper::Angle(engine::Vec3 from, engine::Vec3 to) {
    const engine::Vec3 d = to - from;
    const float len = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (len == 0) return {0, 0, 0};
    // Within the xy plane a turn about z is enough. A direction of (0, -2, 0) gives -90 degrees,
    // returned as 270.
    if (d.z == 0) {
        float deg = std::atan2(d.y, d.x) * 180.0f / 3.14159265358979f;
        if (deg < 0) deg += 360.0f;
        // A tiny negative angle plus 360 can round to 360 itself, which is brought back to 0.
        if (deg >= 360.0f) deg -= 360.0f;
        return {0, 0, deg};
    }
    // Shortest rotation from +x onto the direction: axis x cross d, angle between them.
    const engine::Vec3 u{d.x / len, d.y / len, d.z / len};
    const float axisLen = std::sqrt(u.y * u.y + u.z * u.z);
    const engine::Vec3 axis{0, -u.z / axisLen, u.y / axisLen};
    // Rounding can push u.x slightly past 1, where acos would give NaN; the clamp prevents that.
    const float deg = std::acos(std::clamp(u.x, -1.0f, 1.0f)) * 180.0f / 3.14159265358979f;
    return engine::Quat::AngleAxis(deg, axis).ToEuler();
}

}  // namespace kestova
