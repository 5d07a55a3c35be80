/*
 * Uploads a player's summary twice and reads back the rows that the fixture's storage service
 * received. Values set in GameDataHelper go in; the row's keys and JSON payload come out, and the
 * install date is kept in the same data under "_Install_Time". Rows are awaited with PumpUntil
 * before they are read.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/PlayerSummary.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "tests/framework/backend/BackendFixture.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

class PlayerSummaryTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        GiveOwnToken();
    }
};

TEST_F(PlayerSummaryTest, TheRowReachesTheStorageServiceAndTheInstallDateIsWrittenOnce) {
    auto& data = GameDataHelper::Get();
    data.SetValue("ClubId", Json("club-7"));
    data.SetValue("PlayDaily", Json(4));
    data.SetValue("WatchAdTotal", Json(11));
    data.SetValue("PlayLevelTime", Json(125.5));
    KestovaHelper::UploadPlayer();
    const Json installed = data.GetValue("_Install_Time", Json());
    ASSERT_TRUE(installed.is_string());
    // Ten characters fit a date written like 2020-01-02, the value stored further down.
    EXPECT_EQ(installed.get<std::string>().size(), 10u) << installed;

    // Stops the test when no row comes, so rows()[0] is not read from an empty list.
    ASSERT_TRUE(PumpUntil([&] { return server_.rows().size() == 1; }));
    const auto row = server_.rows()[0];
    EXPECT_EQ(row.TableName, "BrivoltPlayer");
    EXPECT_EQ(*row.PartitionKey, data.GetPlayerId());
    EXPECT_EQ(*row.RowKey, engine::Device::Instance().deviceUniqueIdentifier());
    const auto payload = testing::ParseJson(*row.Payload);
    EXPECT_FALSE(payload.contains("player_id")) << "the keys are taken out of the payload";
    // A string travels as its JSON text, quotes included, while the numbers below stay plain
    // numbers.
    EXPECT_EQ(payload["club_id"], "\"club-7\"");
    EXPECT_EQ(payload["total_days"], 4);
    EXPECT_EQ(payload["watch_ad_total"], 11);
    EXPECT_EQ(payload["playLevelTime"], 125.5);
    EXPECT_EQ(payload["name"], "Guest");
    EXPECT_EQ(payload["platform"], "Android");
    EXPECT_EQ(payload["install_Time"], installed);

    // A later start keeps the first date.
    data.SetValue("_Install_Time", Json("2020-01-02"));
    KestovaHelper::UploadPlayer();
    EXPECT_EQ(data.GetValue("_Install_Time", Json()), Json("2020-01-02"));
    // The second upload adds a row instead of replacing the first, so its payload is at index 1.
    ASSERT_TRUE(PumpUntil([&] { return server_.rows().size() == 2; }));
    EXPECT_EQ(testing::ParseJson(*server_.rows()[1].Payload)["install_Time"], "2020-01-02");
}

}  // namespace
}  // namespace kestova
