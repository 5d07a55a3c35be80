// Strict decimal and boolean parsing shared by the text helpers.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestova::text {

// Optional sign, surrounding white space allowed, whole text must be the number.
std::optional<int> ParseInt32(std::string_view s);
// "true"/"false" in any case, surrounding white space allowed.
std::optional<bool> ParseBool(std::string_view s);
// Splits at every occurrence of sep, keeping empty pieces.
std::vector<std::string> SplitAll(std::string_view s, char sep);

}  // namespace kestova::text
