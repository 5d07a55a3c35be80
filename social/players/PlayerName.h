// The rule for a typed player name: trimmed, without control characters, at most 24 characters.
#pragma once

#include <string>
#include <string_view>

namespace kestova {

struct PlayerName {
    static constexpr std::size_t kMaxCharacters = 24;

    // The cleaned name; empty when nothing is left. Broken UTF-8 bytes are dropped.
    static std::string Clean(std::string_view typed);
};

}  // namespace kestova
