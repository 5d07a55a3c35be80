/*
 * Checks event timing and video analytics against the test server of the base fixture. Requests
 * complete while PumpUntil runs, so each test starts its calls, pumps until a helper reports that
 * it is done, and only then reads the results. One test moves the server clock and watches the
 * calendar and the daily bonus change; the other compares the rows that reached the server with
 * the expected keys and payloads.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/DailyBonus.h"
#include "economy/EventCalendar.h"
#include "economy/GoogleAdHelper.h"
#include "economy/KestovaVideoHelper.h"
#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/backend/AnalyticsHelper.h"
#include "framework/backend/ServerHelper.h"
#include "tests/framework/backend/BackendFixture.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

using engine::DateTime;

class EventsOverHttpTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        GiveOwnToken();
    }
};

// The back-end's time service moves the server clock; the calendar and the daily bonus follow it.
TEST_F(EventsOverHttpTest, TheTimeServiceSetsTheClockTheEventsRead) {
    const DateTime server = DateTime::FromParts(2019, 11, 14, 12, 0, 0, 0, engine::DateTimeKind::Utc);
    server_.SetServerTicks(server.ticks);
    auto& data = GameDataHelper::Get();
    // Between 14 November 2019 and 1 March 2024 lie 1569 days, so this one claim reads as 0 days
    // before the sync and roughly -1569 after it.
    data.SetGroupValue("RowdayReward", "LastPlayTicks",
                       SavedValue::Date(world_.clock().Now().Date(), world_.clock()));
    // 13 November is 14 days after 30 October, and that round ends on the 20th, so noon on the
    // 14th leaves 5.5 days.
    const EventCalendar collect("2019-10-30", 7, 7);
    EXPECT_EQ(KestovaHelper3::RowdayRewardDays(), 0) << "claimed today by the device's clock";
    EXPECT_NE(collect.GroupName("_ActivityCollect_", ServerHelper::Now()), "_ActivityCollect_2019_11_13");

    ServerHelper::Get().SyncServerTime();
    ASSERT_TRUE(PumpUntil([] { return ServerHelper::Get().IsConnect(); }));
    EXPECT_EQ(collect.GroupName("_ActivityCollect_", ServerHelper::Now()), "_ActivityCollect_2019_11_13");
    // The tolerance of 0.01 day is about 14 minutes, room for the time that passes while pumping.
    EXPECT_NEAR(collect.TimeLeft(ServerHelper::Now()).TotalDays(), 5.5, 0.01);
    // The device says 2024-03-01; the server's date is years behind, so the last claim lies ahead.
    EXPECT_LT(KestovaHelper3::RowdayRewardDays(), -1000);
}

TEST_F(EventsOverHttpTest, VideoRowsArriveWithTheirKeys) {
    const std::string player = GameDataHelper::Get().GetPlayerId();
    for (const char* type : {"inbox_video_btn_showing", "life_video_btn_onclick"})
        KestovaVideoHelper::UploadAnalytics(type);
    ASSERT_TRUE(PumpUntil([] { return AnalyticsHelper::Get().pendingCount() == 0; }));
    const auto rows = server_.rows();
    ASSERT_EQ(rows.size(), 2u);
    // Both rows are expected to carry the same two keys, as the type is not part of them; only the
    // payload tells the rows apart.
    const DateTime utc = world_.clock().UtcNow();
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].TableName, "BrivoltVideo");
        EXPECT_EQ(rows[i].PartitionKey, DateTimeExtensions::ToShortDateString2(utc));
        EXPECT_EQ(rows[i].RowKey, DateTimeExtensions::ToLongHourString(utc) + "_" + player);
    }
    EXPECT_EQ(rows[0].PartitionKey, "2024-03-01");
    EXPECT_EQ(testing::ParseJson(*rows[0].Payload), nlohmann::json({{"type", "inbox_video_btn_showing"}}));
    EXPECT_EQ(testing::ParseJson(*rows[1].Payload), nlohmann::json({{"type", "life_video_btn_onclick"}}));
    EXPECT_EQ(GoogleAdHelper::Get().usageAnalytics().events(),
              (std::vector<std::string>{"inbox_video_btn_showing", "life_video_btn_onclick"}));
}

}  // namespace
}  // namespace kestova
