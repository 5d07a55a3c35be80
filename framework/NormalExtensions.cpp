/*
 * Splits text, builds integer ranges and turns numbers into display text. The short form divides
 * by a unit and hands the quotient to GroupedOneDecimal, the long form goes to GroupedInteger, and
 * both insert commas through Group. Rounding is done on decimal digits rather than in float
 * arithmetic, so the result follows the digits a reader would see.
 */
#include "framework/NormalExtensions.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace kestova {

std::array<std::string, 2> NormalExtensions::SplitTo2Length(std::string_view content, char value) {
    const auto at = content.find(value);
    if (at == std::string_view::npos) return {std::string(content), std::string()};
    return {std::string(content.substr(0, at)), std::string(content.substr(at + 1))};
}

std::vector<int> NormalExtensions::StartToEnd(int start, int end) {
    std::vector<int> out;
    const int step = end < start ? -1 : 1;
    // Tests after storing, so `end` is included, equal bounds give one element, and the counter
    // never steps past `end`.
    for (int v = start;; v += step) {
        out.push_back(v);
        if (v == end) break;
    }
    return out;
}

namespace format {

namespace {
std::string Group(std::string_view digits) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // A comma goes in wherever a multiple of three digits remains: 1234567 has 7 digits, so
        // before indexes 1 and 4, giving 1,234,567.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}
}  // namespace

std::string GroupedInteger(int64_t number) {
    const bool negative = number < 0;
    // Work on the unsigned magnitude so the lowest int64 does not overflow.
    const uint64_t magnitude =
        negative ? uint64_t(0) - static_cast<uint64_t>(number) : static_cast<uint64_t>(number);
    std::string grouped = Group(std::to_string(magnitude));
    return negative ? "-" + grouped : grouped;
}

std::string GroupedOneDecimal(float value) {
    // Shortest digits of the float, then round the decimal text half away from zero.
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof(buf), std::fabs(value), std::chars_format::fixed);
    std::string text(buf, ec == std::errc() ? end : buf);
    auto dot = text.find('.');
    std::string whole = dot == std::string::npos ? text : text.substr(0, dot);
    std::string frac = dot == std::string::npos ? "" : text.substr(dot + 1);
    int first = frac.empty() ? 0 : frac[0] - '0';
    // The second decimal alone settles the rounding. For 9.96 the 6 rounds 9 up to 10, the carry
    // turns the whole part 9 into 0, and a leading 1 makes 10.0.
    const bool roundUp = frac.size() > 1 && frac[1] >= '5';
    if (roundUp) {
        ++first;
        if (first == 10) {
            first = 0;
            // Carry into the whole part.
            int i = static_cast<int>(whole.size()) - 1;
            while (i >= 0) {
                if (whole[i] == '9') {
                    whole[i] = '0';
                    --i;
                } else {
                    ++whole[i];
                    break;
                }
            }
            if (i < 0) whole.insert(whole.begin(), '1');
        }
    }
    std::string out = Group(whole) + "." + static_cast<char>('0' + first);
    // Keeps the minus sign off values that round to zero, such as -0.04.
    const bool zero = out == "0.0";
    return (value < 0 && !zero) ? "-" + out : out;
}

}  // namespace format

// The unit is chosen before rounding: 12345 gives 12.3k and 999999 gives 1,000.0k. Negative
// numbers match no unit and come out as grouped digits.
std::string NormalExtensions::ToShortString(int64_t number) {
    if (number >= 1000000000)
        return format::GroupedOneDecimal(static_cast<float>(number) / 1000000000.0f) + "B";
    if (number >= 1000000) return format::GroupedOneDecimal(static_cast<float>(number) / 1000000.0f) + "M";
    if (number >= 10000) return format::GroupedOneDecimal(static_cast<float>(number) / 1000.0f) + "k";
    return format::GroupedInteger(number);
}

std::string NormalExtensions::ToLongString(int64_t number) {
    return format::GroupedInteger(number);
}

}  // namespace kestova
