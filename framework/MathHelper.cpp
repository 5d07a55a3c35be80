#include "framework/MathHelper.h"

#include <stdexcept>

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
    return Factorial(n) / (Factorial(n - m) * Factorial(m));
}

}  // namespace kestova
