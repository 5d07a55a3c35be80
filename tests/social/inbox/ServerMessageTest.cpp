/*
 * Drives the inbox helper against a test back-end and checks what it keeps in the "SystemMessage"
 * group of the game data: the cached list under "content", the last tick count under
 * "latestTicks", and a true flag under the id of each fetched notice. A fixture test starts a
 * fetch, pumps until the change event raises a counter, then compares the cache, the stored group
 * and the requests the server received. Two table tests cover the notice filter and the version
 * compare without a server. Steps within a fixture test build on the state left by earlier ones,
 * so their order matters.
 */
#include <gtest/gtest.h>

#include "economy/BoosterHelper.h"
#include "engine/platform/Device.h"
#include "framework/MySceneManager.h"
#include "framework/backend/ServerHelper.h"
#include "protocol/Message.h"
#include "server/Backend.h"
#include "social/inbox/InboxHooks.h"
#include "social/inbox/ServerMessageHelper.h"
#include "tests/social/inbox/InboxFixture.h"

namespace kestova {
namespace {

namespace MS = Zandrell::ProtoData::Message;
using Json = nlohmann::json;

// The title sits inside the notice's JSON content, so it has to be parsed out; an object without a
// title gives an empty string.
std::string Title(const Notice& n) { return ServerMessageHelper::ParseContent(n).value("title", ""); }

class ServerMessageTest : public InboxTest {
protected:
    ServerMessageHelper& Helper() { return ServerMessageHelper::Get(); }
    // One fetch, finished.
    void Fetch() {
        // The count is read before the request goes out, so an event from an earlier fetch cannot
        // end the wait. A failed fetch raises no event and would time out here, which is why the
        // failure test calls ListReceiveMessage itself.
        const int before = changed_;
        Helper().ListReceiveMessage();
        ASSERT_TRUE(PumpUntil([&] { return changed_ > before; }));
    }
    void SetUp() override {
        InboxTest::SetUp();
        // The handler writes to changed_ through this, so the subscription must not outlive the
        // fixture.
        sub_ = Helper().onChanged.Subscribe([this] { ++changed_; });
    }
    int changed_ = 0;
    engine::Subscription sub_;
};

// Setting latestTicks back to "0" is how this test makes the service send old notices again. Each
// round then removes one more of the guards against a second copy.
TEST_F(ServerMessageTest, FetchMergesKeepingTheLocalReadAndNeverAddsAHandledNoticeAgain) {
    Fetch();
    auto asked = Requests<MS::ListMessageRequest>("/container/message/503");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].LastTicks, "0") << "before the first success";
    EXPECT_EQ(asked[0].PlayerId, GameDataHelper::Get().GetPlayerId());
    auto cached = Helper().GetMessages();
    ASSERT_EQ(cached.size(), 3u) << "the back-end's welcome notices";
    EXPECT_EQ(Title(cached[0]), "Welcome to Kestova");
    EXPECT_EQ(Helper().GetNumber(), 3);
    const std::string ticks = GameDataHelper::Get().GetGroupValue("SystemMessage", "latestTicks", Json()).get<std::string>();
    EXPECT_NE(ticks, "0");
    // The flags share the group with "content" and "latestTicks", so a notice id is also a key
    // next to those two.
    for (const auto& n : cached) EXPECT_EQ(GameDataHelper::Get().GetGroupValue("SystemMessage", *n.MessageId, Json()), Json(true));
    EXPECT_EQ(OnDisk()["SystemMessage"]["content"].size(), 3u) << "the fetch saved the game";

    // The change is made in a local list and reaches the stored notices only through SaveMessage.
    cached[0].Read = true;
    Helper().SaveMessage(cached);
    server::Notice later;
    later.tag = "NOTICE";
    later.content = R"({"title":"Later"})";
    server_.AddNotice(later);
    Fetch();
    asked = Requests<MS::ListMessageRequest>("/container/message/503");
    // The second request carries the count stored by the first success, so the service can answer
    // with just what is new.
    EXPECT_EQ(asked.back().LastTicks, ticks);
    cached = Helper().GetMessages();
    ASSERT_EQ(cached.size(), 4u);
    EXPECT_EQ(Title(cached[3]), "Later");
    // Four notices are cached and the first is read, so 4 - 1 = 3: the number counts unread
    // notices, not cached ones.
    EXPECT_EQ(Helper().GetNumber(), 3);

    // The service sends everything once more: one copy each, the player's read kept.
    GameDataHelper::Get().SetGroupValue("SystemMessage", "latestTicks", "0");
    Fetch();
    cached = Helper().GetMessages();
    ASSERT_EQ(cached.size(), 4u);
    EXPECT_TRUE(cached[0].Read);
    // A cached notice whose flag was lost still gets no second copy.
    GameDataHelper::Get().ClearValue("SystemMessage", *cached[1].MessageId);
    // With the flag cleared and the count reset, the repeat has to be recognised by the notice
    // still in the cache.
    GameDataHelper::Get().SetGroupValue("SystemMessage", "latestTicks", "0");
    Fetch();
    EXPECT_EQ(Helper().GetMessages().size(), 4u);

    // The support notice (no announcement) is handled: dropped, and read on the service.
    const Notice support = cached[2];
    ASSERT_EQ(Title(support), "Support");
    Helper().FollowUp(support, nullptr, true);
    // The cache shrinks from 4 to 3 within the call, while the read request travels on its own and
    // has to be waited for.
    EXPECT_EQ(Helper().GetMessages().size(), 3u);
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/message/504") == 1; }));
    auto read = Requests<MS::ReadRequest>("/container/message/504");
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].MessageId, support.MessageId);
    EXPECT_EQ(read[0].PartitionKey, support.PartitionKey);

    GameDataHelper::Get().SetGroupValue("SystemMessage", "latestTicks", "0");
    Fetch();
    EXPECT_EQ(Helper().GetMessages().size(), 3u) << "the flag keeps it out";
    // Even with the flag gone the service no longer lists it.
    GameDataHelper::Get().ClearValue("SystemMessage", *support.MessageId);
    GameDataHelper::Get().SetGroupValue("SystemMessage", "latestTicks", "0");
    Fetch();
    EXPECT_EQ(Helper().GetMessages().size(), 3u);
}

TEST_F(ServerMessageTest, ABadReplyOrStoredStateChangesNothingItShouldNot) {
    // Twenty nines are above the largest unsigned 64-bit value, about 1.8e19, so this text cannot
    // be read as a tick count.
    GameDataHelper::Get().SetGroupValue("SystemMessage", "latestTicks", "99999999999999999999");
    // One number, one string and one proper notice: reading skips the first two but leaves them
    // stored until the next write.
    GameDataHelper::Get().SetGroupValue("SystemMessage", "content", Json::array({Json(3), Json("x"),
        ServerMessageHelper::ToJson(Notice{{}, "kept", "Admin", {}, 0, {}, {}, R"({"title":"Kept"})", "NOTICE"})}));
    ASSERT_EQ(Helper().GetMessages().size(), 1u) << "entries that are not objects are not notices";
    Fetch();
    auto asked = Requests<MS::ListMessageRequest>("/container/message/503");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].LastTicks, "0") << "an unreadable stored tick count asks from the start";
    const Json content = GameDataHelper::Get().GetGroupValue("SystemMessage", "content", Json());
    // The kept notice plus the three welcome notices make 4; the old entry stays in front of the
    // fetched ones.
    ASSERT_EQ(content.size(), 4u) << "broken entries dropped at the write";
    EXPECT_EQ(content[0]["MessageId"], "kept");

    // A reply whose ticks are not above the stored ones leaves them.
    GameDataHelper::Get().SetGroupValue("SystemMessage", "latestTicks", "9000000000000000000");
    Fetch();
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("SystemMessage", "latestTicks", Json()), Json("9000000000000000000"));

    // A failed fetch changes nothing and raises nothing.
    server_.Script("/container/message/503", testing::BackendTestServer::Reply::Status(500));
    const int before = changed_;
    Helper().ListReceiveMessage();
    // The two fetches above make this the third arrival. No event will come to wait for, so the
    // test waits for the request and then runs half a second more to let the reply be handled.
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/message/503") == 3; }));
    Run(0.5);
    EXPECT_EQ(changed_, before);
}

TEST_F(ServerMessageTest, NoticeIdsThatWouldOverwriteTheGroupsOwnKeysAreIgnored) {
    Fetch();
    const Json content = GameDataHelper::Get().GetGroupValue("SystemMessage", "content", Json());
    // The service picks its ids; a client must not trust them to stay clear of its keys.
    std::vector<MS::Message> bad(2);
    bad[0].MessageId = "latestTicks";
    bad[1].MessageId = "content";
    MS::ListMessageResponse reply;
    // The reply has to count as a success, or no change event would follow and Fetch would time
    // out.
    reply.ErrorCode = 1;
    reply.LastTicks = 5;
    reply.Messages.emplace();
    for (auto& m : bad) {
        // The two lists run in parallel: each message needs its own null mark at the same index.
        reply.Messages->InternalData.push_back(m);
        reply.Messages->InternalNull.push_back(false);
    }
    const auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(reply);
    server_.Script("/container/message/503",
                   testing::BackendTestServer::Reply::Bytes(std::string(bytes.begin(), bytes.end())));
    Fetch();
    // Flagging the id "content" would replace the three-entry array with true, whose JSON size is
    // 1. Flagging "latestTicks" would likewise turn the string into a boolean, which the next
    // check would catch.
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("SystemMessage", "content", Json()).size(), content.size());
    EXPECT_TRUE(GameDataHelper::Get().GetGroupValue("SystemMessage", "latestTicks", Json()).is_string());
}

TEST(NoticeFilterTest, PlatformVersionAndExpiryTable) {
    const engine::DateTime now{638'000'000'000'000'000, engine::DateTimeKind::Utc};
    struct Case {
        const char* name;
        std::string platform, maxVersion;
        std::int64_t expired;
        std::string running;
        bool shown;
    };
    // Both limits are exclusive: running 1.2.0 is hidden at max version 1.2.0 and shown at 1.3,
    // and a notice expiring exactly now is already hidden. An expiry of zero or below means none.
    // An unknown platform or an unreadable max version hides the notice. Platform names differ
    // from the running player's names, so iOS has to match IPhonePlayer.
    const Case cases[] = {
        {"every platform", "", "", 0, "Android", true},
        {"Android on Android", "Android", "", 0, "Android", true},
        {"iOS never on Android", "iOS", "", 0, "Android", false},
        {"iOS on an iPhone", "iOS", "", 0, "IPhonePlayer", true},
        {"UWP on a store player", "UWP", "", 0, "WSAPlayerX64", true},
        {"Facebook on the desktop player", "Facebook", "", 0, "WindowsPlayer", true},
        {"unknown platform", "Switch", "", 0, "Android", false},
        {"max version equal", "", "1.2.0", 0, "Android", false},
        {"max version higher", "", "1.3", 0, "Android", true},
        {"max version lower", "", "1.1.9", 0, "Android", false},
        {"max version unreadable", "", "one", 0, "Android", false},
        {"expiry one tick ahead", "", "", now.ticks + 1, "Android", true},
        {"expiry now", "", "", now.ticks, "Android", false},
        {"expiry one tick past", "", "", now.ticks - 1, "Android", false},
        {"no expiry below zero", "", "", -5, "Android", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Notice n;
        n.Platform = c.platform;
        n.MaxVersion = c.maxVersion;
        n.ExpiredTime = c.expired;
        EXPECT_EQ(ServerMessageHelper::PassesFilter(n, c.running, "1.2.0", now), c.shown);
    }
    Notice dotted;
    dotted.MaxVersion = "1.2.0";
    EXPECT_TRUE(ServerMessageHelper::PassesFilter(dotted, "Android", "1.2", now)) << "1.2 is below 1.2.0";
}

TEST(NoticeFilterTest, DottedVersionsCompare) {
    struct Case {
        const char *a, *b;
        std::optional<int> order;
    };
    // Parts compare as numbers, so 1.10 is above 1.9, and a missing part ranks below a zero, so
    // 1.2 is below 1.2.0. A version needs two to four non-negative numeric parts; if either side
    // breaks that, there is no order at all.
    const Case cases[] = {
        {"1.2", "1.2", 0},          {"1.2", "1.2.0", -1},     {"1.10", "1.9", 1},  {"2.0.0.1", "2.0.0.0", 1},
        {"1.2.3", "1.3", -1},       {"1", "1.0", std::nullopt}, {"1.2.x", "1.2", std::nullopt},
        {"", "1.0", std::nullopt},  {"1..2", "1.2", std::nullopt}, {"1.2.3.4.5", "1.2", std::nullopt},
        {"-1.2", "1.2", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " vs " + c.b);
        EXPECT_EQ(CompareDottedVersions(c.a, c.b), c.order);
    }
}

TEST_F(ServerMessageTest, AnExpiredNoticeLeavesTheCountAtOnceAndTheCacheAtTheNextWrite) {
    auto& clock = world_.clock();
    const std::int64_t now = ServerHelper::UtcNow().ticks;
    Notice soon{{}, "soon", "Admin", {}, 0, {}, {}, R"({"title":"Soon"})", "NOTICE"};
    soon.ExpiredTime = now + engine::TimeSpan::kTicksPerSecond;
    Notice other{{}, "other", "Admin", {}, 0, {}, {}, R"({"title":"Other"})", "NOTICE"};
    Helper().SaveMessage({soon, other});
    EXPECT_EQ(Helper().GetNumber(), 2);
    // The notice expires one second after now, so two seconds put it clearly past its end.
    clock.Advance(engine::TimeSpan{2 * engine::TimeSpan::kTicksPerSecond});
    EXPECT_EQ(Helper().GetNumber(), 1);
    // Counting leaves the store alone: both notices are still there although only one is counted.
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("SystemMessage", "content", Json()).size(), 2u);
    // Marking the other notice read rewrites the list, and that write is what drops the expired
    // one.
    Helper().FollowUp(other, nullptr, true);
    const Json content = GameDataHelper::Get().GetGroupValue("SystemMessage", "content", Json());
    ASSERT_EQ(content.size(), 1u);
    EXPECT_EQ(content[0]["MessageId"], "other");
    EXPECT_EQ(content[0]["Read"], true);
}

TEST_F(ServerMessageTest, SupportReportsAndMessagesReportTheirSuccess) {
    // An empty optional means the callback has not run yet, which a plain false could not tell
    // from a reported failure. It is reset before each later send, or the wait would end at once
    // on the old result.
    std::optional<bool> result;
    // This overload takes a title and a description, wraps them into the JSON content and
    // addresses support; the longer one takes the receiver and finished content.
    Helper().Send("Broken", "The sofa floats", [&](bool ok) { result = ok; });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_TRUE(*result);
    auto sent = Requests<MS::SendRequest>("/container/message/501");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].ReceiverId, "Admin");
    EXPECT_EQ(sent[0].ReceiverName, "Support");
    EXPECT_EQ(sent[0].Tag, "");
    EXPECT_EQ(sent[0].PlayerName, "Guest");
    EXPECT_EQ(sent[0].Content, R"({"title":"Broken","description":"The sofa floats"})");

    result.reset();
    Helper().Send("someone-else", "Bo", R"({"title":"hi"})", "", [&](bool ok) { result = ok; });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result) << "the service takes messages to support only";

    result.reset();
    // The connection closes without a reply, and the callback must still run, with false.
    server_.Script("/container/message/501", testing::BackendTestServer::Reply::Close());
    Helper().Send("Broken", "Again", [&](bool ok) { result = ok; });
    ASSERT_TRUE(PumpUntil([&] { return result.has_value(); }));
    EXPECT_FALSE(*result);

    std::optional<MS::ListMessageResponse> listed;
    Helper().ListSendMessage("", "0", [&](const MS::ListMessageResponse& r) { listed = r; });
    ASSERT_TRUE(PumpUntil([&] { return listed.has_value(); }));
    ASSERT_TRUE(listed->Messages);
    // Three sends were made, but the refused one and the one cut off are not listed.
    EXPECT_EQ(listed->Messages->Count(), 1u) << "only the report that arrived";
}

}  // namespace
}  // namespace kestova
