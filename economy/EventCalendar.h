// The repeating calendar of the timed events: a window of days, a pause of days, from a start date.
#pragma once

#include <optional>
#include <string>

#include "engine/core/Clock.h"

namespace kestova {

class EventCalendar {
public:
    // `startText` empty means `defaultStart`. Nothing runs (logged) for an unreadable start date or a
    // window plus pause below one day.
    EventCalendar(std::string startText, int windowDays, int pauseDays);

    // The last cycle start strictly before `now`; a start date at or after now gives one step before it.
    std::optional<engine::DateTime> CycleStart(engine::DateTime now) const;
    // Cycle start + window - now; zero without a calendar.
    engine::TimeSpan TimeLeft(engine::DateTime now) const;
    // `prefix` + "{Y}_{M}_{D}" of the cycle start; empty without a calendar.
    std::string GroupName(const std::string& prefix, engine::DateTime now) const;

    bool valid() const { return start_.has_value(); }

private:
    std::optional<engine::DateTime> start_;
    int windowDays_ = 0;
    int64_t stepTicks_ = 0;
};

}  // namespace kestova
