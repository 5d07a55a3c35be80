// Date and countdown texts used by analytics rows, offers and the developer panel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace kestova {

class DateTimeExtensions {
public:
    // yyyy-MM-dd (each part at least two digits).
    static std::string ToShortDateString2(const engine::DateTime& date);
    // HH-mm-ss-ff (milliseconds at least two digits, up to three).
    static std::string ToLongHourString(const engine::DateTime& date);
    // yyyy-MM-dd HH:mm:ss.
    static std::string ToLongDateString2(const engine::DateTime& date);
    // The same time of day on the last Sunday strictly before `today`.
    static engine::DateTime GetWeekStart(const engine::DateTime& today);

    // Round-trip text: date, time with seven fractional digits, then the offset for local
    // times, "Z" for UTC and nothing for unspecified ones.
    static std::string ToRoundTrip(const engine::DateTime& date, const engine::Clock& clock);
    // Reads that form (fewer fractional digits allowed); an offset or "Z" is turned into local time.
    static std::optional<engine::DateTime> ParseRoundTrip(std::string_view text, const engine::Clock& clock);
};

class TimeSpanExrensions {
public:
    // "{0}" of daysFormat gets whole days + 1 for a day or more; else mm:ss or HH:mm:ss.
    static std::string ToFormatString(const engine::TimeSpan& timeSpan, const std::string& daysFormat);
};

}  // namespace kestova
