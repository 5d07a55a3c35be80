/*
 * Checks the queue that sends analytics rows to a storage service, against a local test server.
 * Report either refuses the values at once or queues a row, which leaves only after the player's
 * token is known and stays at the head until the server accepts it. A failed row is resent
 * unchanged after ten seconds of game time, and the rows behind it wait. The tests therefore move
 * game time with the world and use PumpUntil for real network replies. The per-install identifier
 * is checked separately, through the local store.
 */
#include <nlohmann/json.hpp>

#include "framework/GameDataHelper.h"
#include "framework/backend/AnalyticsHelper.h"
#include "tests/framework/backend/BackendFixture.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;

class AnalyticsHelperTest : public BackendFixture {
protected:
    const std::string kWrite = "/container/storage/101";
    // Holds its own key entries, so a report can name "partitionKey" and "rowKey" instead of
    // passing the keys themselves.
    static AnalyticsDict Video(const std::string& day, const std::string& row) {
        return {{"partitionKey", day}, {"rowKey", row}, {"type", std::string("video_show")}};
    }
    bool Idle() { return AnalyticsHelper::Get().pendingCount() == 0; }
};

TEST_F(AnalyticsHelperTest, KeysComeFromNamedEntriesAndThePayloadKeepsPlainValues) {
    GiveOwnToken();
    auto& analytics = AnalyticsHelper::Get();
    // Both arguments match entries in the dictionary, so the entries' values become the keys and
    // are taken out of the payload, which leaves only "type".
    ASSERT_TRUE(analytics.Report("BrivoltVideo", "partitionKey", "rowKey", {Video("2019-10-30", "10_52_x")}));
    AnalyticsDict values{{"level", std::int32_t{7}},
                         {"coins", std::int64_t{1234567890123}},
                         {"ratio", 0.5},
                         {"win", true},
                         {"when", engine::DateTime::FromParts(2024, 1, 1)},
                         {"nothing", std::monostate{}}};
    ASSERT_TRUE(analytics.Report("BrivoltLevel", "2024-03-01", "row-7", {values}));
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));

    const auto rows = server_.rows();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].TableName, "BrivoltVideo");
    EXPECT_EQ(rows[0].PartitionKey, "2019-10-30");
    EXPECT_EQ(rows[0].RowKey, "10_52_x");
    EXPECT_EQ(testing::ParseJson(*rows[0].Payload), nlohmann::json({{"type", "video_show"}}));
    // Named entries are absent, so the arguments themselves are the keys.
    EXPECT_EQ(rows[1].PartitionKey, "2024-03-01");
    EXPECT_EQ(rows[1].RowKey, "row-7");
    // The date and the empty value are dropped. The large integer may be compared with a double
    // because it is below 2^53 and so is represented exactly.
    EXPECT_EQ(testing::ParseJson(*rows[1].Payload),
              nlohmann::json({{"level", 7}, {"coins", 1234567890123.0}, {"ratio", 0.5}, {"win", true}}));
    EXPECT_EQ(server_.ReceivedOn(kWrite)[0].method, "POST");
}

TEST_F(AnalyticsHelperTest, RowsWaitForThePlayersTokenAndCarryIt) {
    // Dropping the singletons also drops the client's setup, so it is made again here, this time
    // without a token.
    SingletonRegistry::ResetAll();
    SetUpClient();
    AnalyticsHelper::Get().Report("BrivoltVideo", "partitionKey", "rowKey", {Video("2019-10-30", "r1")});
    world_.RunSeconds(25);
    EXPECT_EQ(Arrived(kWrite), 0u) << "no token yet";
    GiveOwnToken();
    // The waiting row isn't sent by the token's arrival as such; game time must pass until the
    // queue tries again.
    world_.RunSeconds(10);
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    const auto sent = server_.ReceivedOn(kWrite);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_NE(sent[0].headers.at("Kestova-Tokens").find(GameDataHelper::Get().GetPlayerId() + "=tok"),
              std::string::npos);
}

TEST_F(AnalyticsHelperTest, CallerErrorsSendNothing) {
    auto& analytics = AnalyticsHelper::Get();
    engine::ScopedLogCapture logs;
    // One report makes one row, so two dictionaries are refused.
    EXPECT_FALSE(analytics.Report("BrivoltLevel", "p", "r", {{{"a", 1}}, {{"a", 2}}}));
    // "p" names an entry, but that entry is empty and can't serve as a key. The argument's own
    // text isn't used as a fallback.
    EXPECT_FALSE(analytics.Report("BrivoltLevel", "p", "r", {{{"p", std::monostate{}}}}));
    EXPECT_EQ(logs.Count(engine::LogType::Error), 2);
    // Some frames must pass before the absence of requests means anything, since a queued row
    // would not be sent within Report itself.
    world_.RunFrames(10);
    EXPECT_TRUE(Idle());
    EXPECT_EQ(Arrived(kWrite), 0u);
}

TEST_F(AnalyticsHelperTest, ARowReportedWhileAnotherIsInFlightIsSentAfterIt) {
    GiveOwnToken();
    server_.Script(kWrite, Reply::Slow(std::chrono::milliseconds(100)));
    auto& analytics = AnalyticsHelper::Get();
    // The first reply is slow and empty (a failure), so it is resent after 10 s, still ahead of the others.
    for (const char* row : {"level_end", "player", "video"}) analytics.Report("BrivoltPlayer", "p", row, {});
    // The count includes the row being sent, since a row leaves the queue only on success.
    EXPECT_EQ(analytics.pendingCount(), 3u);
    world_.RunSeconds(10.5);
    ASSERT_TRUE(PumpUntil([&] { return Idle(); }));
    std::vector<std::string> order;
    // The failed first attempt stored nothing, so level_end appears once and still comes first.
    for (const auto& r : server_.rows()) order.push_back(*r.RowKey);
    EXPECT_EQ(order, (std::vector<std::string>{"level_end", "player", "video"}));
}

TEST_F(AnalyticsHelperTest, ARejectedRowIsResentTenSecondsLaterUnchanged) {
    struct Case {
        const char* name;
        Reply reply;
        std::int32_t code;
    };
    const Case cases[] = {
        {"error code", Reply::Status(200), 10002},
        {"HTTP 500", Reply::Status(500), 1},
        {"closed connection", Reply::Close(), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SingletonRegistry::ResetAll();
        GiveOwnToken();
        // A new server for each case starts with no requests and no rows, so the exact counts
        // below hold; the client has to be pointed at its address.
        testing::BackendTestServer server;
        LocalConfig addresses;
        addresses.StorageServer = server.Service("storage");
        ApiHelper::Get().UseSettings(addresses);
        auto arrived = [&] { return server.ReceivedOn(kWrite).size(); };
        // A code other than 1 stands for a reply that succeeds as HTTP but carries a storage
        // error. The remaining cases fail in transport, so they script the reply instead.
        if (c.code != 1) {
            server.SetStorageErrorCode(c.code);
        } else {
            server.Script(kWrite, c.reply);
        }
        AnalyticsHelper::Get().Report("BrivoltVideo", "partitionKey", "rowKey", {Video("2019-10-30", "r1")});
        // Arrival alone isn't enough: the delay counts from the handled failure, so the call must
        // also have ended before game time is moved.
        ASSERT_TRUE(PumpUntil([&] {
            return arrived() == 1 &&
                   !ApiHelper::Get().IsRunning(ApiHelper::CallIdentity(true, addresses.StorageServer, 101));
        }));
        // From here on the server accepts rows, so the resend can succeed.
        server.SetStorageErrorCode(1);
        // Game time, counted from the failed reply: nothing at 9.9 s, the resend at 10 s.
        world_.RunSeconds(9.9);
        EXPECT_EQ(arrived(), 1u);
        world_.RunSeconds(0.1);
        ASSERT_TRUE(PumpUntil([&] { return AnalyticsHelper::Get().pendingCount() == 0; }));
        const auto sent = server.ReceivedOn(kWrite);
        ASSERT_EQ(sent.size(), 2u);
        EXPECT_EQ(sent[0].args, sent[1].args);
        // Two requests but one stored row: the rejected attempt left nothing behind.
        ASSERT_EQ(server.rows().size(), 1u);
        EXPECT_EQ(server.rows()[0].RowKey, "r1");
    }
}

TEST_F(AnalyticsHelperTest, ThePerInstallIdentifierStaysUntilRefreshed) {
    const std::string first = AnalyticsHelper::GetDataHashCode();
    EXPECT_EQ(AnalyticsHelper::GetDataHashCode(), first);
    // Two reads cause a single save: the identifier is created and stored on the first and only
    // read back on the second.
    EXPECT_EQ(store_->saves(), 1);
    EXPECT_EQ(store_->GetString("_DeviceId_OnceInstall"), first);
    ASSERT_EQ(first.size(), 36u);
    // Hyphens at these positions in 36 characters are the usual text layout of a UUID.
    for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ(first[i], '-');
    const std::string fresh = AnalyticsHelper::RefreshHashCode();
    EXPECT_NE(fresh, first);
    // The refreshed identifier replaces the stored one, so later reads return it and not the
    // first.
    EXPECT_EQ(AnalyticsHelper::GetDataHashCode(), fresh);
}

}  // namespace
}  // namespace kestova
