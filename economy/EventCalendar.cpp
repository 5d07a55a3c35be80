/*
 * Turns a start date, a window and a pause into an endless row of cycles, and finds the one a
 * given time falls in. The constructor checks the input; CycleStart does the arithmetic that
 * TimeLeft and GroupName build on.
 */
#include "economy/EventCalendar.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/DateTimeExtensions.h"

namespace kestova {

EventCalendar::EventCalendar(std::string startText, int windowDays, int pauseDays) : windowDays_(windowDays) {
    const int64_t step = (int64_t(windowDays) + int64_t(pauseDays)) * engine::TimeSpan::kTicksPerDay;
    if (step < engine::TimeSpan::kTicksPerDay) {
        engine::LogError("Event calendar with a window plus pause of " + std::to_string(windowDays + int64_t(pauseDays)) +
                         " days has no running event");
        return;
    }
    auto parsed = DateTimeExtensions::ParseRoundTrip(startText, engine::World::Current()->clock());
    if (!parsed) {
        engine::LogError("Event calendar start date \"" + startText + "\" cannot be read; the event is not running");
        return;
    }
    // Set only after both checks, so a present start date also means a step of at least one day,
    // and the division in CycleStart cannot be by zero.
    start_ = parsed;
    stepTicks_ = step;
}

std::optional<engine::DateTime> EventCalendar::CycleStart(engine::DateTime now) const {
    if (!start_) return std::nullopt;
    engine::DateTime start = *start_;
    // The steps forward to the first start at or after now, worked out at once rather than step by step.
    const int64_t ahead = now.ticks - start.ticks;
    // Rounds up. With a 7-day step and now 10 days after the start, 2 steps lead to day 14, and
    // going one back gives day 7. Exactly on day 7 the result is still day 0.
    const int64_t steps = ahead > 0 ? (ahead + stepTicks_ - 1) / stepTicks_ : 0;
    start.ticks += (steps - 1) * stepTicks_;
    start.kind = now.kind;
    return start;
}

engine::TimeSpan EventCalendar::TimeLeft(engine::DateTime now) const {
    auto start = CycleStart(now);
    if (!start) return {};
    // Negative during the pause: a 3-day window begun on day 7 gives -2 days on day 12.
    return start->AddDays(windowDays_) - now;
}

std::string EventCalendar::GroupName(const std::string& prefix, engine::DateTime now) const {
    auto start = CycleStart(now);
    if (!start) return {};
    return prefix + std::to_string(start->Year()) + "_" + std::to_string(start->Month()) + "_" +
           std::to_string(start->Day());
}

}  // namespace kestova
