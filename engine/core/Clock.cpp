/*
 * Converts between tick counts and calendar dates and reads the system's time. Reading a date part
 * divides the ticks into whole days and lets CivilFromDays break them down; building a date runs
 * the other way through DaysFromCivil. The two must stay exact inverses, since AddMonths uses both
 * in turn. Only SystemClock asks the operating system; the date conversions take local offsets
 * from the Clock passed in.
 */
#include "engine/core/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

// Days from 0001-01-01 to the given proleptic Gregorian date.
int64_t DaysFromCivil(int64_t y, int m, int d) {
    // Whole years before y, each 365 days plus the leap days among them. For 2024-03-01 that is
    // 738395 + 505 - 20 + 5 = 738885, then 59 days for January and February and 1 for the leap
    // day: 738945.
    int64_t yy = y - 1;
    static constexpr int kCumulative[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
    int64_t days = yy * 365 + yy / 4 - yy / 100 + yy / 400 + kCumulative[m - 1] + (d - 1);
    if (m > 2 && DateTime::IsLeapYear(int(y))) ++days;
    return days;
}

struct Civil {
    int year, month, day, dayOfYear;
};

Civil CivilFromDays(int64_t days) {
    // 400-year cycles of 146097 days, then centuries, 4-year cycles and years.
    int64_t n400 = days / 146097;
    int64_t r = days % 146097;
    // The last day of a 400-year cycle would divide to a fifth century, so the index is capped at
    // 3; n1 is capped likewise for the last day of a leap year. Day 146096 gives n100 3, n4 24, n1
    // 3 and r 365, which is 0400-12-31.
    int64_t n100 = std::min<int64_t>(r / 36524, 3);
    r -= n100 * 36524;
    int64_t n4 = r / 1461;
    r %= 1461;
    int64_t n1 = std::min<int64_t>(r / 365, 3);
    r -= n1 * 365;
    int year = int(n400 * 400 + n100 * 100 + n4 * 4 + n1 + 1);
    int dayOfYear = int(r) + 1;
    int month = 1;
    int left = int(r);
    while (month < 12 && left >= DateTime::DaysInMonth(year, month)) {
        left -= DateTime::DaysInMonth(year, month);
        ++month;
    }
    return {year, month, left + 1, dayOfYear};
}

Civil CivilOf(int64_t ticks) {
    int64_t days = ticks / TimeSpan::kTicksPerDay;
    // Ticks before 0001-01-01 read as that first day.
    if (ticks < 0) days = 0;
    return CivilFromDays(days);
}

}  // namespace

bool DateTime::IsLeapYear(int y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int DateTime::DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    month = std::clamp(month, 1, 12);
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second, int millisecond,
                             DateTimeKind kind) {
    year = std::clamp(year, 1, 9999);
    month = std::clamp(month, 1, 12);
    day = std::clamp(day, 1, DaysInMonth(year, month));
    int64_t t = DaysFromCivil(year, month, day) * TimeSpan::kTicksPerDay;
    t += int64_t(hour) * TimeSpan::kTicksPerHour + int64_t(minute) * TimeSpan::kTicksPerMinute +
         int64_t(second) * TimeSpan::kTicksPerSecond + int64_t(millisecond) * TimeSpan::kTicksPerMillisecond;
    return {t, kind};
}

DateTime DateTime::FromUnixSeconds(int64_t seconds, DateTimeKind kind) {
    return {kUnixEpochTicks + seconds * TimeSpan::kTicksPerSecond, kind};
}

int DateTime::Year() const {
    return CivilOf(ticks).year;
}
int DateTime::Month() const {
    return CivilOf(ticks).month;
}
int DateTime::Day() const {
    return CivilOf(ticks).day;
}
int DateTime::DayOfYear() const {
    return CivilOf(ticks).dayOfYear;
}

DateTime DateTime::AddMonths(int months) const {
    Civil c = CivilOf(ticks);
    // Counts months from year 0, so the division carries across years. 2024-01-31 plus 1 month is
    // 24289, giving year 2024 and month 2, and the day drops to 29.
    int total = c.year * 12 + (c.month - 1) + months;
    int y = total / 12, m = total % 12 + 1;
    if (y < 1) return {0, kind};
    if (y > 9999) return {kMaxTicks, kind};
    int d = std::min(c.day, DaysInMonth(y, m));
    return {DaysFromCivil(y, m, d) * TimeSpan::kTicksPerDay + TimeOfDayTicks(), kind};
}

DateTime DateTime::ToUniversalTime(const Clock& clock) const {
    if (kind == DateTimeKind::Utc) return *this;
    // The offset is looked up at the approximate UTC instant; good enough outside DST switch hours.
    DateTime guess{ticks - clock.LocalOffset(*this).ticks, DateTimeKind::Utc};
    return {ticks - clock.LocalOffset(guess).ticks, DateTimeKind::Utc};
}

DateTime DateTime::ToLocalTime(const Clock& clock) const {
    if (kind == DateTimeKind::Local) return *this;
    return {ticks + clock.LocalOffset(*this).ticks, DateTimeKind::Local};
}

std::string DateTime::ToString() const {
    Civil c = CivilOf(ticks);
    char buf[48];
    // Seven digits hold the ticks within a second, so half a second prints as .5000000.
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%07lld", c.year, c.month, c.day, Hour(),
                  Minute(), Second(), static_cast<long long>(TimeOfDayTicks() % TimeSpan::kTicksPerSecond));
    return buf;
}

DateTime SystemClock::UtcNow() const {
    auto since = std::chrono::system_clock::now().time_since_epoch();
    // system_clock counts from the Unix epoch, and 100 ns make one tick.
    int64_t ticks100ns = std::chrono::duration_cast<std::chrono::nanoseconds>(since).count() / 100;
    return {DateTime::kUnixEpochTicks + ticks100ns, DateTimeKind::Utc};
}

TimeSpan SystemClock::LocalOffset(DateTime utc) const {
    std::time_t t = static_cast<std::time_t>(utc.ToUnixSeconds());
    std::tm local{};
    localtime_r(&t, &local);
    // tm_gmtoff is seconds east of UTC with daylight saving included, so places to the west give
    // negative spans.
    return TimeSpan::FromSeconds(double(local.tm_gmtoff));
}

}  // namespace engine
