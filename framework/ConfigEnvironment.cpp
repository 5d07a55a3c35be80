/*
 * Supplies the application version and the current time, and turns configuration text into
 * versions and dates. The version checks all go through Compare, which parses both sides and gives
 * no order when either is malformed. Parsing is strict throughout: text that does not fit yields
 * an empty optional, not a partial value.
 */
#include "framework/ConfigEnvironment.h"

#include <charconv>

#include "engine/core/Log.h"
#include "engine/platform/Device.h"

namespace kestova {

std::string ConfigEnvironment::AppVersion() const {
    return engine::Device::Instance().applicationVersion();
}

engine::DateTime ConfigEnvironment::Now() const {
    // An installed function replaces the system clock for callers of this method.
    if (now) return now();
    return engine::SystemClock().Now();
}

namespace {

std::optional<int> Number(std::string_view text) {
    // Nine digits at most, so the largest value, 999999999, fits a 32-bit int. Signs, spaces and
    // empty text are refused.
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string_view::npos)
        return std::nullopt;
    int value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

}  // namespace

std::optional<std::vector<int>> VersionText::Parse(const std::string& text) {
    std::vector<int> parts;
    size_t start = 0;
    while (true) {
        const size_t dot = text.find('.', start);
        // "1.2.3" gives 1, 2 and 3. A trailing or doubled dot leaves an empty part, which Number
        // refuses, so "1.2." fails as a whole.
        auto part =
            Number(std::string_view(text).substr(start, dot == std::string::npos ? text.npos : dot - start));
        if (!part) return std::nullopt;
        parts.push_back(*part);
        if (dot == std::string::npos) break;
        start = dot + 1;
    }
    if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
    return parts;
}

std::optional<int> VersionText::Compare(const std::string& a, const std::string& b) {
    auto left = Parse(a);
    auto right = Parse(b);
    if (!left || !right) {
        engine::LogError("Cannot compare the versions '" + a + "' and '" + b + "'");
        return std::nullopt;
    }
    // Parts compare as numbers, so 1.10 is higher than 1.9. With 1.2 against 1.2.0 the third pair
    // is -1 and 0, so 1.2 is lower.
    for (size_t i = 0; i < std::max(left->size(), right->size()); ++i) {
        // A missing part counts lower than any present part.
        const int l = i < left->size() ? (*left)[i] : -1;
        const int r = i < right->size() ? (*right)[i] : -1;
        if (l != r) return l < r ? -1 : 1;
    }
    return 0;
}

bool VersionText::IsHigher(const std::string& a, const std::string& b) {
    auto order = Compare(a, b);
    // False also when either text cannot be parsed, so a false result does not prove that a is
    // lower or equal.
    return order && *order > 0;
}

bool VersionText::IsAppAtLeast(const std::string& version) {
    // An empty version means that no minimum is set.
    if (version.empty()) return true;
    auto order = Compare(ConfigEnvironment::Get().AppVersion(), version);
    return order && *order >= 0;
}

bool VersionText::IsAppWithin(const std::string& minVersion, const std::string& maxVersion) {
    const std::string app = ConfigEnvironment::Get().AppVersion();
    auto low = Compare(app, minVersion);
    auto high = Compare(app, maxVersion);
    // Both ends are included, and a malformed bound makes the result false.
    return low && high && *low >= 0 && *high <= 0;
}

std::optional<engine::DateTime> ConfigDate::Parse(const std::string& text) {
    auto field = [&](size_t at, size_t length) -> std::optional<int> {
        if (at + length > text.size()) return std::nullopt;
        return Number(std::string_view(text).substr(at, length));
    };
    auto fail = [&]() -> std::optional<engine::DateTime> {
        engine::LogError("'" + text + "' is not a date (yyyy-MM-dd or yyyy-MM-dd HH:mm:ss)");
        return std::nullopt;
    };
    // The length test comes first because the two index checks need those characters to exist.
    if (text.size() < 10 || text[4] != '-' || text[7] != '-') return fail();
    auto year = field(0, 4), month = field(5, 2), day = field(8, 2);
    // DaysInMonth runs only once the year and month are known to be in range. It refuses dates
    // such as 2023-02-29.
    if (!year || !month || !day || *year < 1 || *month < 1 || *month > 12 || *day < 1 ||
        *day > engine::DateTime::DaysInMonth(*year, *month))
        return fail();
    int hour = 0, minute = 0, second = 0;
    if (text.size() > 10) {
        // Length 16 is a time without seconds and 19 one with them. Other lengths fail before
        // text[13] is read.
        if ((text[10] != ' ' && text[10] != 'T') || (text.size() != 16 && text.size() != 19) ||
            text[13] != ':')
            return fail();
        auto h = field(11, 2), m = field(14, 2);
        std::optional<int> s = 0;
        // Seconds stay 0 when absent, while a wrong separator empties the optional and fails the
        // check below.
        if (text.size() == 19) s = text[16] == ':' ? field(17, 2) : std::nullopt;
        if (!h || !m || !s || *h > 23 || *m > 59 || *s > 59) return fail();
        hour = *h, minute = *m, second = *s;
    }
    return engine::DateTime::FromParts(*year, *month, *day, hour, minute, second, 0,
                                       engine::DateTimeKind::Local);
}

}  // namespace kestova
