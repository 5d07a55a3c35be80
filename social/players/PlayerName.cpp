/*
 * Turns typed text into a name by splitting it into UTF-8 characters, dropping broken and control
 * ones, trimming spaces and cutting the length. The kept pieces are views into the typed text, so
 * a character stays whole and counts as one whatever its byte length.
 */
#include "social/players/PlayerName.h"

#include <cstdint>
#include <vector>

namespace kestova {

namespace {

// Decodes one code point at `i`; false (and one byte skipped) on a broken sequence.
bool Next(std::string_view s, std::size_t& i, char32_t& cp, std::size_t& length) {
    const auto b = static_cast<unsigned char>(s[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. Zero marks a byte that cannot
    // start a character.
    length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > s.size()) {
        ++i;
        return false;
    }
    cp = length == 1 ? b : length == 2 ? (b & 0x1F) : length == 3 ? (b & 0x0F) : (b & 0x07);
    for (std::size_t k = 1; k < length; ++k) {
        const auto c = static_cast<unsigned char>(s[i + k]);
        if ((c >> 6) != 0x2) {
            ++i;
            return false;
        }
        // Each following byte adds six bits: 0xC3 0xA9 gives (3 << 6) | 0x29 = 0xE9.
        cp = (cp << 6) | (c & 0x3F);
    }
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // Refuses overlong forms, surrogates and values past the Unicode range. 0xC0 0x80 decodes to
    // 0, below the two-byte minimum 0x80.
    if (cp < kMin[length] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return false;
    }
    return true;
}

bool IsControl(char32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029; }
bool IsSpace(char32_t cp) { return cp == ' ' || cp == 0xA0 || cp == 0x3000 || (cp >= 0x2000 && cp <= 0x200B); }

}  // namespace

std::string PlayerName::Clean(std::string_view typed) {
    std::vector<std::string_view> kept;
    for (std::size_t i = 0; i < typed.size();) {
        char32_t cp = 0;
        std::size_t length = 0;
        const std::size_t at = i;
        if (!Next(typed, i, cp, length)) continue;
        // Next moves the index only on failure, so a good character is stepped over here.
        i = at + length;
        if (IsControl(cp)) continue;
        kept.push_back(typed.substr(at, length));
    }
    auto space = [](std::string_view c) {
        std::size_t i = 0, n = 0;
        char32_t cp = 0;
        return Next(c, i, cp, n) && IsSpace(cp);
    };
    std::size_t first = 0, last = kept.size();
    while (first < last && space(kept[first])) ++first;
    while (last > first && space(kept[last - 1])) --last;
    // Leading spaces are already gone, so they do not use up the limit.
    if (last - first > kMaxCharacters) last = first + kMaxCharacters;
    // Cutting may leave a space at the end.
    while (last > first && space(kept[last - 1])) --last;
    std::string out;
    for (std::size_t k = first; k < last; ++k) out += kept[k];
    return out;
}

}  // namespace kestova
