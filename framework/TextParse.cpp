/*
 * Parses whole numbers and booleans, giving an empty optional for text that does not fit, and
 * splits text at a separator. Both parsers trim white space first and then look at all that
 * remains.
 */
#include "framework/TextParse.h"

#include <cctype>
#include <charconv>

namespace kestova::text {

namespace {
// isspace is undefined for negative values, so characters are cast to unsigned char.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}
}  // namespace

std::optional<int> ParseInt32(std::string_view s) {
    s = Trim(s);
    // from_chars takes a leading '-' but not a '+', so the plus is dropped here.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    if (s.empty()) return std::nullopt;
    int value = 0;
    const auto* end = s.data() + s.size();
    auto [ptr, ec] = std::from_chars(s.data(), end, value);
    // Comparing ptr with end refuses trailing text such as "12a"; ec covers missing digits and
    // values outside int.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::optional<bool> ParseBool(std::string_view s) {
    s = Trim(s);
    std::string lower;
    for (char c : s) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
    if (lower == "true") return true;
    if (lower == "false") return false;
    return std::nullopt;
}

std::vector<std::string> SplitAll(std::string_view s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto at = s.find(sep, start);
        if (at == std::string_view::npos) {
            out.emplace_back(s.substr(start));
            return out;
        }
        out.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

}  // namespace kestova::text
