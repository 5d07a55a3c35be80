// Device clocks: 100-ns ticks since 0001-01-01, spans and dates, behind an injectable clock.
#pragma once

#include <cstdint>
#include <string>

namespace engine {

// A signed length of time held as one count of 100-ns ticks, so adding, subtracting and comparing
// are plain integer operations. The From functions, apart from FromTicks, go through double and
// round to a whole tick.
struct TimeSpan {
    static constexpr int64_t kTicksPerMillisecond = 10'000;
    static constexpr int64_t kTicksPerSecond = 10'000'000;
    static constexpr int64_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int64_t kTicksPerHour = 60 * kTicksPerMinute;
    static constexpr int64_t kTicksPerDay = 24 * kTicksPerHour;

    int64_t ticks = 0;

    static TimeSpan FromTicks(int64_t t) { return {t}; }
    static TimeSpan FromMilliseconds(double ms) { return {Round(ms * kTicksPerMillisecond)}; }
    static TimeSpan FromSeconds(double s) { return {Round(s * kTicksPerSecond)}; }
    static TimeSpan FromMinutes(double m) { return {Round(m * kTicksPerMinute)}; }
    static TimeSpan FromHours(double h) { return {Round(h * kTicksPerHour)}; }
    static TimeSpan FromDays(double d) { return {Round(d * kTicksPerDay)}; }

    // The Total functions give the whole span in one unit with its fraction, unlike the components
    // below: 90 minutes has TotalHours 1.5, but Hours 1 and Minutes 30.
    double TotalMilliseconds() const { return double(ticks) / kTicksPerMillisecond; }
    double TotalSeconds() const { return double(ticks) / kTicksPerSecond; }
    double TotalMinutes() const { return double(ticks) / kTicksPerMinute; }
    double TotalHours() const { return double(ticks) / kTicksPerHour; }
    double TotalDays() const { return double(ticks) / kTicksPerDay; }
    // Components of the span (truncated toward zero, like the wire format's readers expect).
    int Days() const { return int(ticks / kTicksPerDay); }
    // The remainder drops whole days, so 26 hours read as Days 1 and Hours 2. Division and
    // remainder keep the sign, so -90 minutes read as Hours -1 and Minutes -30.
    int Hours() const { return int(ticks / kTicksPerHour % 24); }
    int Minutes() const { return int(ticks / kTicksPerMinute % 60); }
    int Seconds() const { return int(ticks / kTicksPerSecond % 60); }
    int Milliseconds() const { return int(ticks / kTicksPerMillisecond % 1000); }

    friend TimeSpan operator+(TimeSpan a, TimeSpan b) { return {a.ticks + b.ticks}; }
    friend TimeSpan operator-(TimeSpan a, TimeSpan b) { return {a.ticks - b.ticks}; }
    friend TimeSpan operator-(TimeSpan a) { return {-a.ticks}; }
    TimeSpan& operator+=(TimeSpan b) {
        ticks += b.ticks;
        return *this;
    }
    TimeSpan& operator-=(TimeSpan b) {
        ticks -= b.ticks;
        return *this;
    }
    friend auto operator<=>(TimeSpan, TimeSpan) = default;

private:
    // The cast cuts toward zero, so half a tick is first added away from zero: 2.5 becomes 3 and
    // -2.5 becomes -3. The value must fit in int64_t.
    static int64_t Round(double v) { return int64_t(v < 0 ? v - 0.5 : v + 0.5); }
};

// Date arithmetic carries the kind along without shifting the ticks; changing between UTC and
// local time is what applies an offset.
enum class DateTimeKind { Unspecified, Utc, Local };
// Sunday must stay 0, because DateTime casts a remainder of 0 to 6 straight to this enum.
enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// Declared early because DateTime's conversions take a Clock, while Clock itself returns DateTime
// values.
class Clock;

// A date and time stored only as ticks and a kind; year, month and day are worked out from the
// ticks on every call. Add and the operators do not hold the result within 0 to kMaxTicks, while
// AddMonths does.
struct DateTime {
    // 719162 days lie between 0001-01-01 and 1970-01-01; times 864,000,000,000 ticks a day that
    // gives this value.
    static constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
    static constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;  // 9999-12-31 23:59:59.9999999

    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Out-of-range parts are clamped into the valid calendar rather than rejected.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
                              int millisecond = 0, DateTimeKind kind = DateTimeKind::Unspecified);
    static DateTime FromUnixSeconds(int64_t seconds, DateTimeKind kind = DateTimeKind::Utc);
    static bool IsLeapYear(int year);
    static int DaysInMonth(int year, int month);

    int Year() const;
    int Month() const;
    int Day() const;
    int Hour() const { return int(TimeOfDayTicks() / TimeSpan::kTicksPerHour); }
    int Minute() const { return int(TimeOfDayTicks() / TimeSpan::kTicksPerMinute % 60); }
    int Second() const { return int(TimeOfDayTicks() / TimeSpan::kTicksPerSecond % 60); }
    int Millisecond() const { return int(TimeOfDayTicks() / TimeSpan::kTicksPerMillisecond % 1000); }
    engine::DayOfWeek DayOfWeek() const {
        // Day 0, 0001-01-01, is a Monday, hence the + 1. For 1970-01-01, (719162 + 1) % 7 is 4, a
        // Thursday.
        return engine::DayOfWeek((ticks / TimeSpan::kTicksPerDay + 1) % 7);
    }
    int DayOfYear() const;
    DateTime Date() const { return {ticks - TimeOfDayTicks(), kind}; }
    TimeSpan TimeOfDay() const { return {TimeOfDayTicks()}; }
    // Division cuts toward zero, so half a second before the epoch also gives 0.
    int64_t ToUnixSeconds() const { return (ticks - kUnixEpochTicks) / TimeSpan::kTicksPerSecond; }

    DateTime Add(TimeSpan span) const { return {ticks + span.ticks, kind}; }
    DateTime AddDays(double d) const { return Add(TimeSpan::FromDays(d)); }
    DateTime AddHours(double h) const { return Add(TimeSpan::FromHours(h)); }
    DateTime AddMinutes(double m) const { return Add(TimeSpan::FromMinutes(m)); }
    DateTime AddSeconds(double s) const { return Add(TimeSpan::FromSeconds(s)); }
    DateTime AddMilliseconds(double ms) const { return Add(TimeSpan::FromMilliseconds(ms)); }
    DateTime AddMonths(int months) const;
    // Goes through AddMonths, so 2024-02-29 plus one year becomes 2025-02-28.
    DateTime AddYears(int years) const { return AddMonths(years * 12); }

    // Conversions use the clock's local offset; a value already of the target kind is returned as is.
    DateTime ToUniversalTime(const Clock& clock) const;
    // An Unspecified value is taken as UTC here, but as local time by ToUniversalTime.
    DateTime ToLocalTime(const Clock& clock) const;

    // "yyyy-MM-ddTHH:mm:ss.fffffff" (no offset); for logs and tests.
    std::string ToString() const;

    friend DateTime operator+(DateTime d, TimeSpan s) { return d.Add(s); }
    friend DateTime operator-(DateTime d, TimeSpan s) { return d.Add(-s); }
    friend TimeSpan operator-(DateTime a, DateTime b) { return {a.ticks - b.ticks}; }
    DateTime& operator+=(TimeSpan s) {
        ticks += s.ticks;
        return *this;
    }
    DateTime& operator-=(TimeSpan s) {
        ticks -= s.ticks;
        return *this;
    }
    // Like the wire format, comparison looks at ticks only, not at the kind.
    friend bool operator==(DateTime a, DateTime b) { return a.ticks == b.ticks; }
    friend auto operator<=>(DateTime a, DateTime b) { return a.ticks <=> b.ticks; }

private:
    int64_t TimeOfDayTicks() const {
        // % keeps the sign of ticks, so a negative remainder is shifted up by a day: ticks of -1
        // give 863,999,999,999, the last tick of a day.
        int64_t r = ticks % TimeSpan::kTicksPerDay;
        return r < 0 ? r + TimeSpan::kTicksPerDay : r;
    }
};

// Everything that reads the device time reads it through a Clock, so tests can set it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual DateTime UtcNow() const = 0;
    // Local time minus UTC at the given UTC instant.
    virtual TimeSpan LocalOffset(DateTime utc) const = 0;
    // UtcNow is read once, so the time and the offset belong to the same instant.
    DateTime Now() const {
        DateTime utc = UtcNow();
        return {utc.ticks + LocalOffset(utc).ticks, DateTimeKind::Local};
    }
};

class SystemClock : public Clock {
public:
    DateTime UtcNow() const override;
    TimeSpan LocalOffset(DateTime utc) const override;
};

// A clock that only moves when told to; local offset fixed.
class ManualClock : public Clock {
public:
    explicit ManualClock(DateTime utcNow = DateTime::FromParts(2020, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc),
                         TimeSpan localOffset = {})
        : now_{utcNow.ticks, DateTimeKind::Utc}, offset_(localOffset) {}

    DateTime UtcNow() const override { return now_; }
    TimeSpan LocalOffset(DateTime) const override { return offset_; }
    // The ticks are taken as UTC whatever kind the argument carries; no conversion is made.
    void SetUtcNow(DateTime utc) { now_ = {utc.ticks, DateTimeKind::Utc}; }
    // A negative span moves the clock back.
    void Advance(TimeSpan span) { now_.ticks += span.ticks; }
    void SetLocalOffset(TimeSpan offset) { offset_ = offset; }

private:
    DateTime now_;
    TimeSpan offset_;
};

}  // namespace engine
