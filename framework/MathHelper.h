// Small arithmetic, parsing and curve helpers.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {
class Random;
}

namespace kestova {

class MathHelper {
public:
    // The number at `index`, else the default (index past the end, negative, or not a number).
    static int TryParse(const std::vector<std::string>& arrays, int index, int defaultVaule);
    static bool TryParse(const std::vector<std::string>& arrays, int index, bool defaultVaule);

    // n! in 32-bit arithmetic; negative n is refused with std::invalid_argument.
    static int Factorial(int n);
    // g multiplied by itself count times; 1 for count <= 0.
    static float Pow(float g, int count);
    // n! / ((n - m)! m!), valid for 0 <= m <= n <= 12; others are refused.
    static int Combination(int m, int n);

    // An index drawn with probability weight / total; 0 when nothing can be drawn.
    static int Random(const std::vector<int>& ps, engine::Random& random);
    static int Random(const std::vector<int>& ps);
    // Point at gt of the Bezier curve through the control points.
    static engine::Vec3 Beizer(const std::vector<engine::Vec3>& vectors, float gt);
    // Euler angles (degrees, 0..360) of the shortest turn from the x axis onto to - from.
    static engine::Vec3 Angle(engine::Vec3 from, engine::Vec3 to);
};

}  // namespace kestova
