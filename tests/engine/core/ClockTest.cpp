/*
 * Checks calendar dates, time spans and clocks, which all rest on a tick count starting at
 * 0001-01-01. Dates are built from parts, read back, shifted and subtracted against known answers.
 * The manual clock makes local-time conversion repeatable, while the system clock gets only loose
 * bounds because its reading changes from run to run.
 */
#include <gtest/gtest.h>

#include "engine/core/Clock.h"

using namespace engine;

namespace {

struct DateCase {
    int y, m, d;
    int64_t days;  // since 0001-01-01
    DayOfWeek dow;
    int dayOfYear;
};

class DateTest : public ::testing::TestWithParam<DateCase> {};

TEST_P(DateTest, ConvertsBetweenPartsAndTicks) {
    const DateCase& c = GetParam();
    // A time of day other than midnight shows that Date() cuts it off, and that it does not
    // disturb the day fields.
    DateTime dt = DateTime::FromParts(c.y, c.m, c.d, 13, 45, 30, 250);
    EXPECT_EQ(dt.Date().ticks, c.days * TimeSpan::kTicksPerDay);
    EXPECT_EQ(dt.Year(), c.y);
    EXPECT_EQ(dt.Month(), c.m);
    EXPECT_EQ(dt.Day(), c.d);
    EXPECT_EQ(dt.Hour(), 13);
    EXPECT_EQ(dt.Minute(), 45);
    EXPECT_EQ(dt.Second(), 30);
    EXPECT_EQ(dt.Millisecond(), 250);
    EXPECT_EQ(dt.DayOfWeek(), c.dow);
    EXPECT_EQ(dt.DayOfYear(), c.dayOfYear);
}

// The rows sit where leap rules and range ends matter. 1900 is not a leap year, so 1 March is day
// 31 + 28 + 1 = 60; 2000 is one, so 29 February is day 60 too. Day 0 is a Monday, and 719162
// leaves 3 when divided by 7, giving Thursday.
INSTANTIATE_TEST_SUITE_P(Calendar, DateTest,
                         ::testing::Values(DateCase{1, 1, 1, 0, DayOfWeek::Monday, 1},
                                           DateCase{1970, 1, 1, 719162, DayOfWeek::Thursday, 1},
                                           DateCase{1900, 3, 1, 693654, DayOfWeek::Thursday, 60},
                                           DateCase{2000, 2, 29, 730178, DayOfWeek::Tuesday, 60},
                                           DateCase{2019, 10, 28, 737359, DayOfWeek::Monday, 301},
                                           DateCase{2024, 12, 31, 739250, DayOfWeek::Tuesday, 366},
                                           DateCase{9999, 12, 31, 3652058, DayOfWeek::Friday, 365}));

TEST(ClockTest, UnixEpochAndWireTicksAgree) {
    EXPECT_EQ(DateTime::FromParts(1970, 1, 1).ticks, DateTime::kUnixEpochTicks);
    // 737359 days of 864000000000 ticks each, so a tick is 100 nanoseconds, matching the seven
    // decimals printed below.
    EXPECT_EQ(DateTime::FromParts(2019, 10, 28).ticks, 637078176000000000);
    EXPECT_EQ(DateTime::FromUnixSeconds(86400).Day(), 2);
    EXPECT_EQ(DateTime::FromParts(2024, 3, 1, 12).ToString(), "2024-03-01T12:00:00.0000000");
}

TEST(ClockTest, ArithmeticWithSpansAndMonths) {
    DateTime d = DateTime::FromParts(2024, 1, 31, 23, 30);
    // 23:30 plus 45 minutes is 00:15 on 1 February.
    EXPECT_EQ((d + TimeSpan::FromMinutes(45)).Day(), 1);
    EXPECT_EQ(d.AddMonths(1).Day(), 29);  // clamped to the end of February
    EXPECT_EQ(d.AddMonths(1).Month(), 2);
    EXPECT_EQ(d.AddMonths(-2).Year(), 2023);
    // The year moves first, to 31 January 2025, so the month then clamps to 28 rather than 29.
    EXPECT_EQ(d.AddYears(1).AddMonths(1).Day(), 28);
    EXPECT_EQ(d.AddDays(-31).Month(), 12);
    // Noon on 28 February to midnight on 2 March crosses the leap day: 2.5 days. TotalDays() gives
    // the whole span as a fraction, while Days() and Hours() split it into 2 and 12.
    TimeSpan span = DateTime::FromParts(2024, 3, 2) - DateTime::FromParts(2024, 2, 28, 12);
    EXPECT_DOUBLE_EQ(span.TotalDays(), 2.5);
    EXPECT_EQ(span.Days(), 2);
    EXPECT_EQ(span.Hours(), 12);
    // Parts are cut down, not rounded: 90 seconds holds one whole minute.
    EXPECT_EQ(TimeSpan::FromSeconds(90).Minutes(), 1);
    EXPECT_EQ(TimeSpan::FromMilliseconds(1500).Seconds(), 1);
    EXPECT_LT(TimeSpan::FromSeconds(1), TimeSpan::FromMinutes(1));
}

TEST(ClockTest, ManualClockMovesOnlyWhenToldAndConvertsWithItsOffset) {
    ManualClock clock(DateTime::FromParts(2024, 3, 1, 20, 0, 0, 0, DateTimeKind::Utc),
                      TimeSpan::FromHours(8));
    DateTime utc = clock.UtcNow();
    DateTime local = clock.Now();
    EXPECT_EQ(local.kind, DateTimeKind::Local);
    EXPECT_EQ(local.Day(), 2);  // 04:00 the next day
    EXPECT_EQ(local.Hour(), 4);
    EXPECT_EQ(utc.ToLocalTime(clock), local);
    EXPECT_EQ(local.ToUniversalTime(clock), utc);
    EXPECT_EQ(utc.ToUniversalTime(clock).ticks, utc.ticks);  // already UTC
    clock.Advance(TimeSpan::FromDays(1));
    EXPECT_EQ(clock.UtcNow() - utc, TimeSpan::FromDays(1));
    clock.SetLocalOffset(TimeSpan::FromHours(-5));
    // The advanced clock still stands at 20:00 UTC, and five hours back is 15:00.
    EXPECT_EQ(clock.Now().Hour(), 15);
}

TEST(ClockTest, SystemClockIsNearTheRealTime) {
    SystemClock clock;
    DateTime now = clock.UtcNow();
    EXPECT_GE(now.Year(), 2024);
    TimeSpan offset = clock.LocalOffset(now);
    // Offsets in use around the world reach 14 hours ahead of UTC, so the bound holds in whatever
    // zone the test runs.
    EXPECT_LE(std::abs(offset.TotalHours()), 14.0);
}

}  // namespace
