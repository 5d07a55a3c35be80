/*
 * Checks the date, countdown, random draw, curve and platform helpers against fixed inputs, so the
 * expected texts and numbers can be worked out by hand. Dates that depend on a time zone get a
 * manual clock set two hours ahead of UTC. Random draws take their numbers from a seeded headless
 * world, which has to exist before a helper draws. The platform test swaps in lambdas that record
 * calls in local variables.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/MathHelper.h"
#include "framework/NormalExtensions.h"
#include "framework/PlatformHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

TEST(DateTimeExtensionsTest, TextForms) {
    const DateTime d = DateTime::FromParts(2024, 3, 5, 7, 8, 9, 45);
    EXPECT_EQ(DateTimeExtensions::ToShortDateString2(d), "2024-03-05");
    // The milliseconds are not padded: 45 stays "45" and 345 stays "345", while the hour, minute
    // and second take two digits.
    EXPECT_EQ(DateTimeExtensions::ToLongHourString(d), "07-08-09-45");
    EXPECT_EQ(DateTimeExtensions::ToLongHourString(DateTime::FromParts(2024, 3, 5, 7, 8, 9, 345)),
              "07-08-09-345");
    EXPECT_EQ(DateTimeExtensions::ToLongDateString2(d), "2024-03-05 07:08:09");
    // Tuesday 5 March -> Sunday 3 March; a Sunday goes back a whole week.
    EXPECT_EQ(DateTimeExtensions::GetWeekStart(d).Day(), 3);
    // 3 March 2024 less seven days is 25 February, as 2024 is a leap year.
    EXPECT_EQ(DateTimeExtensions::GetWeekStart(DateTime::FromParts(2024, 3, 3, 10)).Day(), 25);
    // Only the day moves; the time of day is carried over, so the result is not midnight.
    EXPECT_EQ(DateTimeExtensions::GetWeekStart(d).Hour(), 7);
}

TEST(DateTimeExtensionsTest, CountdownText) {
    const std::string days = "{0} days";
    // Below one hour the text is minutes and seconds; from one hour it gains an hours part, and
    // from one day it switches to the caller's format.
    EXPECT_EQ(TimeSpanExrensions::ToFormatString(TimeSpan::FromSeconds(59 * 60 + 5), days), "59:05");
    EXPECT_EQ(TimeSpanExrensions::ToFormatString(TimeSpan::FromHours(1), days), "01:00:00");
    // The day count is the whole days plus one: 30 hours holds one whole day and gives 2. Exactly
    // one day also gives 2, so this is not rounding up.
    EXPECT_EQ(TimeSpanExrensions::ToFormatString(TimeSpan::FromHours(30), days), "2 days");
    EXPECT_EQ(TimeSpanExrensions::ToFormatString(TimeSpan::FromDays(1), days), "2 days");
    // A negative span is not clamped to zero; the sign lands on the seconds.
    EXPECT_EQ(TimeSpanExrensions::ToFormatString(TimeSpan::FromSeconds(-5), days), "00:-05");
}

TEST(DateTimeExtensionsTest, SavedDatesRoundTripAndBadTextReadsAsTheMinimum) {
    engine::ManualClock clock(DateTime::FromParts(2024, 3, 1, 12, 0, 0, 0, DateTimeKind::Utc),
                              TimeSpan::FromHours(2));
    DateTime local = DateTime::FromParts(2024, 3, 1, 14, 30, 0, 0, DateTimeKind::Local);
    // A tick is 100 nanoseconds, so 1234567 ticks are 0.1234567 seconds and fill the seven
    // decimals of the saved text.
    local.ticks += 1234567;
    const Json j = SavedValue::Date(local, clock);
    EXPECT_EQ(j, Json("2024-03-01T14:30:00.1234567+02:00"));
    EXPECT_EQ(SavedValue::ToDate(j, clock).ticks, local.ticks);
    // The suffix follows the kind: local time gets the clock's offset, UTC gets "Z", and a date
    // built without a kind gets none.
    EXPECT_EQ(SavedValue::Date(DateTime::FromParts(2024, 3, 1, 12, 0, 0, 0, DateTimeKind::Utc), clock),
              Json("2024-03-01T12:00:00.0000000Z"));
    EXPECT_EQ(SavedValue::Date(DateTime::FromParts(2024, 3, 1), clock), Json("2024-03-01T00:00:00.0000000"));
    EXPECT_TRUE(SavedValue::Date(std::nullopt, clock).is_null());
    // UTC text reads back as local time.
    const DateTime fromZ = SavedValue::ToDate(Json("2024-03-01T12:00:00Z"), clock);
    EXPECT_EQ(fromZ.Hour(), 14);
    EXPECT_EQ(fromZ.kind, DateTimeKind::Local);
    // Wrong wording, month 13, a number, null and an offset without its colon must each give tick
    // 0 instead of throwing.
    for (const Json& bad : {Json("yesterday"), Json("2024-13-01T00:00:00Z"), Json(5), Json(nullptr),
                            Json("2024-03-01T12:00:00+0200")})
        EXPECT_EQ(SavedValue::ToDate(bad, clock).ticks, 0) << bad.dump();
}

TEST(RandomHelpersTest, DrawsComeFromTheWorldAndKeepOrder) {
    SingletonRegistry::ResetAll();
    testing::HeadlessWorld hw(7);
    std::vector<int> ten = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    auto copy = ten;
    // Random cuts the given vector down in place, and also returns the result, as the call with 10
    // below shows.
    NormalExtensions::Random(copy, 3);
    ASSERT_EQ(copy.size(), 3u);
    EXPECT_TRUE(std::is_sorted(copy.begin(), copy.end()));
    auto all = ten;
    EXPECT_EQ(NormalExtensions::Random(all, 10), ten);
    EXPECT_FALSE(NormalExtensions::RandomOne(std::vector<int>{}).has_value());
    std::vector<int> bag = {4, 4, 5};
    // One entry goes, not each equal one: drawing a 4 leaves {4, 5}.
    const auto one = NormalExtensions::RandomOneAndRemove(bag);
    ASSERT_TRUE(one.has_value());
    EXPECT_EQ(bag.size(), 2u);

    // The same seed gives the same draws.
    testing::HeadlessWorld again(7);
    // The replay must be the first draw in the new world, because copy was the first draw in the
    // old one.
    auto replay = ten;
    NormalExtensions::Random(replay, 3);
    EXPECT_EQ(replay, copy);
}

TEST(RandomHelpersTest, WeightedDrawNeverPicksZeroWeights) {
    testing::HeadlessWorld hw(3);
    int counts[2] = {0, 0};
    for (int i = 0; i < 2000; ++i) ++counts[MathHelper::Random({1, 1})];
    // The standard deviation is about 22 for 2000 even draws, so 120 leaves more than five of them
    // as margin.
    EXPECT_NEAR(counts[0], 1000, 120);
    for (int i = 0; i < 500; ++i) EXPECT_EQ(MathHelper::Random({0, 5}), 1);
    // With no weights, or none above zero, the answer is index 0, so a caller with an empty list
    // must not use it as an index.
    EXPECT_EQ(MathHelper::Random({}), 0);
    EXPECT_EQ(MathHelper::Random({0, 0}), 0);
}

TEST(CurveHelpersTest, BezierAndHeading) {
    using engine::Vec3;
    EXPECT_EQ(MathHelper::Beizer({}, 0.5f).x, 0);
    EXPECT_EQ(MathHelper::Beizer({{2, 3, 0}}, 0.7f).y, 3);
    // At 0.5 the three points weigh 0.25, 0.5 and 0.25, so y is 0.5 * 2 = 1.
    const Vec3 mid = MathHelper::Beizer({{0, 0, 0}, {1, 2, 0}, {2, 0, 0}}, 0.5f);
    EXPECT_FLOAT_EQ(mid.x, 1.0f);
    EXPECT_FLOAT_EQ(mid.y, 1.0f);
    EXPECT_NEAR(MathHelper::Angle({0, 0, 0}, {0, 1, 0}).z, 90, 1e-3);
    // The direction is (-1, -1); its heading is given as 225 and not as -135.
    EXPECT_NEAR(MathHelper::Angle({1, 1, 0}, {0, 0, 0}).z, 225, 1e-3);
    EXPECT_NEAR(MathHelper::Angle({0, 0, 0}, {-1, 0, 0}).z, 180, 1e-3);
    EXPECT_EQ(MathHelper::Angle({1, 1, 1}, {1, 1, 1}).z, 0);
}

TEST(PlatformHelperTest, MailPagesAndQuit) {
    SingletonRegistry::ResetAll();
    std::vector<std::string> opened;
    int quits = 0, backs = 0;
    PlatformServices services;
    // The lambdas hold references to locals of this test, so they must not be called after it
    // returns.
    services.openUrl = [&](const std::string& u) { opened.push_back(u); };
    services.platformName = [] { return std::string("Android"); };
    services.quit = [&] { ++quits; };
    services.moveTaskToBack = [&] { ++backs; };
    PlatformHelper::SetServices(services);
    PlatformHelper::SetPages({"https://rate", "https://store", "https://terms", "help+me@kestova.example"});
    // Subject and body are percent-encoded while the address keeps its plus sign; underscores pass
    // through unchanged.
    PlatformHelper::SendEmail("Brivolt_Player_Report now", "a&b=c");
    PlatformHelper::OnRateUs();
    PlatformHelper::OpenPrivacy();
    EXPECT_EQ(opened, (std::vector<std::string>{
                          "mailto:help+me@kestova.example?subject=Brivolt_Player_Report%20now&body=a%26b%3Dc",
                          "https://rate", "https://terms"}));
    PlatformHelper::OnApplicationQuit();
    EXPECT_EQ(backs, 1);
    EXPECT_EQ(quits, 0) << "Android goes to the background instead";
    EXPECT_EQ(PlatformHelper::GetCountry(), "Unknow");
    EXPECT_FALSE(PlatformHelper::DeviceModelIphoneX());
    EXPECT_EQ(PlatformHelper::GetRootPath(), "Android");
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova
