/*
 * Formats dates and time spans as text and reads the round-trip form back. ToRoundTrip and
 * ParseRoundTrip are a pair: seven fraction digits carry the ticks, and the ending tells UTC,
 * local or unspecified time. The parser checks each part before using it, returns nothing on
 * malformed text, and converts to local time only when an offset or "Z" is present. Both take the
 * clock from the caller, since the local offset depends on it.
 */
#include "framework/DateTimeExtensions.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace kestova {

std::string DateTimeExtensions::ToShortDateString2(const engine::DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%02d-%02d-%02d", d.Year(), d.Month(), d.Day());
    return buf;
}

std::string DateTimeExtensions::ToLongHourString(const engine::DateTime& d) {
    char buf[32];
    std::snprintf(buf, sizeof(buf), "%02d-%02d-%02d-%02d", d.Hour(), d.Minute(), d.Second(), d.Millisecond());
    return buf;
}

std::string DateTimeExtensions::ToLongDateString2(const engine::DateTime& d) {
    char buf[40];
    std::snprintf(buf, sizeof(buf), "%02d-%02d-%02d %02d:%02d:%02d", d.Year(), d.Month(), d.Day(), d.Hour(),
                  d.Minute(), d.Second());
    return buf;
}

engine::DateTime DateTimeExtensions::GetWeekStart(const engine::DateTime& today) {
    const int weekday = static_cast<int>(today.DayOfWeek());  // Sunday 0
    // Wednesday is 3, so it goes back three days to Sunday; a Sunday goes back a full seven, never
    // zero.
    return today.AddDays(-(weekday == 0 ? 7 : weekday));
}

std::string DateTimeExtensions::ToRoundTrip(const engine::DateTime& d, const engine::Clock& clock) {
    // The remainder within the second is in ticks, which are exactly the seven fraction digits
    // printed below.
    const int64_t fraction = d.ticks % engine::TimeSpan::kTicksPerSecond;
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", d.Year(), d.Month(), d.Day(),
                  d.Hour(), d.Minute(), d.Second(), static_cast<long long>(fraction));
    std::string out = buf;
    if (d.kind == engine::DateTimeKind::Utc) {
        out += 'Z';
    } else if (d.kind == engine::DateTimeKind::Local) {
        // The clock is asked for an offset with a UTC-kind value, so the local reading is passed
        // under that kind.
        const engine::DateTime utcGuess{d.ticks, engine::DateTimeKind::Utc};
        const int64_t minutes = clock.LocalOffset(utcGuess).ticks / engine::TimeSpan::kTicksPerMinute;
        // The sign is written on its own, so hours and minutes are split from the absolute value:
        // -210 minutes gives "-03:30".
        const int64_t m = std::llabs(minutes);
        std::snprintf(buf, sizeof(buf), "%c%02lld:%02lld", minutes < 0 ? '-' : '+',
                      static_cast<long long>(m / 60), static_cast<long long>(m % 60));
        out += buf;
    }
    return out;
}

namespace {
// Needs exactly `n` digits from `at` and leaves `out` alone on failure; the length test comes
// first so no index runs past the text.
bool Digits(std::string_view s, std::size_t at, std::size_t n, int& out) {
    if (at + n > s.size()) return false;
    int v = 0;
    for (std::size_t i = at; i < at + n; ++i) {
        if (!std::isdigit(static_cast<unsigned char>(s[i]))) return false;
        v = v * 10 + (s[i] - '0');
    }
    out = v;
    return true;
}
}  // namespace

std::optional<engine::DateTime> DateTimeExtensions::ParseRoundTrip(std::string_view s,
                                                                   const engine::Clock& clock) {
    int y, mo, d, h = 0, mi = 0, sec = 0;
    // The order matters: the size test precedes s[4] and s[7], which short text would not have.
    if (!Digits(s, 0, 4, y) || s.size() < 10 || s[4] != '-' || !Digits(s, 5, 2, mo) || s[7] != '-' ||
        !Digits(s, 8, 2, d))
        return std::nullopt;
    // Year and month are checked before DaysInMonth receives them, so 2023-02-29 is refused and
    // 2024-02-29 passes.
    if (y < 1 || mo < 1 || mo > 12 || d < 1 || d > engine::DateTime::DaysInMonth(y, mo)) return std::nullopt;
    std::size_t at = 10;
    int64_t fraction = 0;
    if (at < s.size() && (s[at] == 'T' || s[at] == ' ')) {
        if (!Digits(s, at + 1, 2, h) || s.size() < at + 9 || s[at + 3] != ':' || !Digits(s, at + 4, 2, mi) ||
            s[at + 6] != ':' || !Digits(s, at + 7, 2, sec))
            return std::nullopt;
        if (h > 23 || mi > 59 || sec > 59) return std::nullopt;
        // Steps over the separator and the eight characters of HH:mm:ss.
        at += 9;
        if (at < s.size() && s[at] == '.') {
            ++at;
            int digits = 0;
            while (at < s.size() && std::isdigit(static_cast<unsigned char>(s[at]))) {
                // Digits after the seventh are consumed but dropped, as they are finer than a
                // tick.
                if (digits < 7) fraction = fraction * 10 + (s[at] - '0');
                ++digits;
                ++at;
            }
            if (digits == 0) return std::nullopt;
            // Pads to seven places: ".5" becomes 5000000 ticks, half a second.
            for (int i = digits; i < 7; ++i) fraction *= 10;
        }
    }
    engine::DateTime local = engine::DateTime::FromParts(y, mo, d, h, mi, sec);
    local.ticks += fraction;
    if (at == s.size()) return local;  // no offset: kept as written
    int64_t offsetMinutes = 0;
    if (s[at] == 'Z' && at + 1 == s.size()) {
        offsetMinutes = 0;
    } else if ((s[at] == '+' || s[at] == '-') && s.size() == at + 6 && s[at + 3] == ':') {
        int oh, om;
        if (!Digits(s, at + 1, 2, oh) || !Digits(s, at + 4, 2, om)) return std::nullopt;
        // "+02:00" gives 120 and "-03:30" gives -210, the sign covering hours and minutes alike.
        offsetMinutes = (oh * 60 + om) * (s[at] == '-' ? -1 : 1);
    } else {
        return std::nullopt;
    }
    // Subtracting the offset yields UTC: 12:00+02:00 is 10:00 UTC.
    const engine::DateTime utc{local.ticks - offsetMinutes * engine::TimeSpan::kTicksPerMinute,
                               engine::DateTimeKind::Utc};
    return utc.ToLocalTime(clock);
}

namespace {
// At least two digits, the sign in front of them (-5 gives -05).
std::string D2(int v) {
    char buf[16];
    // The width in %02d counts the minus sign, so formatting -5 directly would give "-5".
    std::snprintf(buf, sizeof(buf), "%s%02d", v < 0 ? "-" : "", std::abs(v));
    return buf;
}
}  // namespace

std::string TimeSpanExrensions::ToFormatString(const engine::TimeSpan& t, const std::string& daysFormat) {
    if (t.Days() >= 1) {
        std::string out = daysFormat;
        // A span of 1 day 3 hours shows as 2, counting the started day.
        const std::string days = std::to_string(t.Days() + 1);
        // The search resumes after the inserted number, so every "{0}" is replaced and the loop
        // ends.
        for (auto at = out.find("{0}"); at != std::string::npos; at = out.find("{0}", at + days.size()))
            out.replace(at, 3, days);
        return out;
    }
    if (t.Hours() <= 0) return D2(t.Minutes()) + ":" + D2(t.Seconds());
    return D2(t.Hours()) + ":" + D2(t.Minutes()) + ":" + D2(t.Seconds());
}

}  // namespace kestova
