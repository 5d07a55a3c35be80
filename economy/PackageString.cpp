/*
 * Writes a booster package as one Base64 text and reads it back, skipping entries it cannot use.
 * Two boosters give "title=icon=a|3|0;b|1|15" before encoding. Nothing is escaped, so titles,
 * icons and booster names must not contain the separators.
 */
#include "economy/PackageString.h"

#include <charconv>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/core/Log.h"
#include "framework/StringExtension.h"
#include "framework/TextParse.h"

namespace kestova::KestovaHelper {

namespace {

std::optional<int64_t> Decimal(std::string_view field) {
    int64_t value = 0;
    const char* begin = field.data();
    const char* end = begin + field.size();
    if (begin == end) return std::nullopt;
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole field must be used up: "12" and "-5" pass, while "12x", "+5", " 5" and values
    // beyond 64 bits give none.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

}  // namespace

std::string PackageConfigToString(const BoosterPackageConfig& package) {
    std::string text = package.title + "=" + package.icon + "=";
    for (size_t i = 0; i < package.boosters.size(); ++i) {
        const auto& item = package.boosters[i];
        if (i) text += ";";
        text += item.booster + "|" + std::to_string(item.number) + "|" + std::to_string(item.minute);
    }
    return StringExtension::TOBase64(text);
}

BoosterPackageConfig GetPackageConfig(const std::string& text) {
    BoosterPackageConfig package;
    if (text.empty()) return package;
    const auto decoded = StringExtension::FromBase64(text);
    if (!decoded) {
        engine::LogError("Package text is not Base64; read as an empty package");
        return package;
    }
    const auto parts = text::SplitAll(*decoded, '=');
    if (parts.size() >= 2) {
        package.title = parts[0];
        package.icon = parts[1];
    }
    // The last part is read as the booster list even when there is no title or icon, so "a|3|0"
    // alone still gives one booster.
    for (const std::string& entry : text::SplitAll(parts.back(), ';')) {
        const auto fields = text::SplitAll(entry, '|');
        // Entries without exactly three fields are passed over without a log, which also covers an
        // empty list.
        if (fields.size() != 3) continue;
        const auto number = Decimal(fields[1]);
        const auto minute = Decimal(fields[2]);
        if (!number || !minute) {
            engine::LogError("Package entry \"" + entry + "\" has a number that is not decimal; skipped");
            continue;
        }
        package.boosters.push_back({fields[0], *number, *minute});
    }
    return package;
}

}  // namespace kestova::KestovaHelper
