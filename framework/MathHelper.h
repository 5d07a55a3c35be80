// Small arithmetic, parsing and curve helpers.
#pragma once

#include <string>
#include <vector>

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
};

}  // namespace kestova
