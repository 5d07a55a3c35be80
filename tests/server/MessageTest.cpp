// Message service over HTTP: operator notices listed once and only to their players, reports to support.
#include <gtest/gtest.h>

#include "protocol/BaseResponse.h"
#include "protocol/Message.h"
#include "protocol/PlayerBase.h"
#include "tests/server/ServerTestSupport.h"

namespace kestova::server::test {
namespace {

namespace MS = PD::Message;
using PD::BaseResponse;
using PD::ServerError;

// The operator's side calls the back-end object directly, through AddNotice and Reports, while
// players go over HTTP with a Player that keeps the tokens it is handed. A listing is steered by a
// watermark: the LastTicks of one reply goes into the next request, and only later notices come
// back. List sends that request and Ids reduces the reply to message ids for comparison. Expiry is
// tested by moving server.ticks forward, without waiting.
MS::ListMessageResponse List(Player& player, const std::string& lastTicks = "0") {
    MS::ListMessageRequest request;
    request.PlayerId = player.id;
    request.LastTicks = lastTicks;
    return player.Send<MS::ListMessageResponse>("message", 503, request);
}

std::vector<std::string> Ids(const MS::ListMessageResponse& reply) {
    std::vector<std::string> ids;
    // A reply without a message list counts as empty, and a message without an id still gives an
    // entry, so the number of ids stays true.
    if (reply.Messages)
        for (const auto* message : *reply.Messages) ids.push_back(message->MessageId.value_or(""));
    return ids;
}

class Messages : public ::testing::Test {
protected:
    TempFolder folder;
    Running server{folder.path / "backend.db"};
};

TEST_F(Messages, AFreshDatabaseHoldsTheWelcomeNotices) {
    Player ann(server, "ann");
    auto reply = List(ann);
    ASSERT_EQ(reply.ErrorCode, ServerError::None);
    // Stops the test unless there are three, since the lines below index entries 1 and 2.
    ASSERT_EQ(Ids(reply).size(), 3u);
    const auto& gift = reply.Messages->InternalData[1];
    EXPECT_EQ(gift.Tag, "NOTICE");
    EXPECT_NE(gift.Content->find("booster_coins"), std::string::npos);
    EXPECT_EQ(gift.SenderId, "Admin");
    EXPECT_EQ(gift.SenderName, "Support");
    EXPECT_EQ(gift.RowKey, gift.MessageId);
    // The watermark is the send time of the last notice listed, so asking again with it skips all
    // three.
    EXPECT_EQ(reply.LastTicks, reply.Messages->InternalData[2].SendTime);
}

TEST_F(Messages, ListingRulesAndReadNoticesNeverReturn) {
    Player ann(server, "ann");
    Player bob(server, "bob");
    const auto welcome = List(ann);
    // Used as the watermark below, which keeps the welcome notices out of the later listings.
    const std::int64_t after = welcome.LastTicks;
    // The fields are receiver, tag, content, expiry in ticks, platform and highest version. An
    // empty receiver means everyone, and 0 or an empty text sets no limit.
    const std::string toAnn = server.backend->AddNotice({"ann", "", R"({"title":"for ann"})", 0, "", ""});
    const std::string expiring =
        server.backend->AddNotice({"", "NOTICE", R"({"title":"soon gone"})", kStartTicks + 10 * kSecond, "", ""});
    const std::string otherPlatform = server.backend->AddNotice({"", "", R"({"title":"ios"})", 0, "iOS", ""});
    const std::string oldVersions = server.backend->AddNotice({"", "", R"({"title":"old"})", 0, "", "1.0.0"});
    const std::string forNewer = server.backend->AddNotice({"", "", R"({"title":"update"})", 0, "", "2.0"});

    auto listed = List(ann, std::to_string(after));
    // The iOS notice and the one limited to version 1.0.0 are left out, while the one limited to
    // 2.0 stays. Bob's listing differs only by the notice addressed to ann.
    EXPECT_EQ(Ids(listed), (std::vector<std::string>{toAnn, expiring, forNewer}));
    EXPECT_EQ(Ids(List(bob, std::to_string(after))), (std::vector<std::string>{expiring, forNewer}));
    auto nothingNew = List(ann, std::to_string(listed.LastTicks));
    EXPECT_TRUE(Ids(nothingNew).empty());
    EXPECT_EQ(nothingNew.LastTicks, listed.LastTicks) << "the request's ticks when nothing is listed";

    MS::ReadRequest read;
    read.PlayerId = "ann";
    read.MessageId = toAnn;
    EXPECT_EQ(ann.Send<BaseResponse>("message", 504, read).ErrorCode, ServerError::None);
    read.PlayerId = "bob";
    // The notice exists but is ann's, and bob is told it is not found.
    EXPECT_EQ(bob.Send<BaseResponse>("message", 504, read).ErrorCode, ServerError::NotFound);
    // An older watermark (a restored copy of the saved game) does not bring a read notice back.
    EXPECT_EQ(Ids(List(ann, std::to_string(after))), (std::vector<std::string>{expiring, forNewer}));
    // Eleven seconds pass the expiry set ten seconds after the start, so only the notice without
    // one remains.
    server.ticks += 11 * kSecond;
    EXPECT_EQ(Ids(List(ann, std::to_string(after))), (std::vector<std::string>{forNewer}));

    // Not a number, negative, beyond the 64-bit maximum of 9,223,372,036,854,775,807, and a form
    // with an exponent: a bad watermark is refused, not read as 0.
    for (const std::string bad : {"abc", "-5", "99999999999999999999", "1e5"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(List(ann, bad).ErrorCode, ServerError::InvalidParameter);
    }
}

TEST_F(Messages, ReportsGoToSupportOnly) {
    Player ann(server, "ann");
    struct Case {
        const char* what;
        std::string receiver;
        std::string content;
        std::int32_t code;
    };
    // The receiver decides permission: even an empty object to no one is NoPermission. The last
    // content is 16,384 letters plus 8 characters around them, 16,392 in all.
    const Case cases[] = {
        {"a report", "Admin", R"({"title":"bug","description":"it broke"})", ServerError::None},
        {"a notice to another player", "bob", R"({"code":"{}"})", ServerError::NoPermission},
        {"no receiver", "", R"({})", ServerError::NoPermission},
        {"not an object", "Admin", "[1]", ServerError::InvalidParameter},
        {"16 KB and more", "Admin", "{\"d\":\"" + std::string(16 * 1024, 'x') + "\"}", ServerError::InvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MS::SendRequest send;
        send.PlayerId = "ann";
        send.PlayerName = "Ann";
        send.ReceiverId = c.receiver;
        send.Content = c.content;
        EXPECT_EQ(ann.Send<BaseResponse>("message", 501, send).ErrorCode, c.code) << ann.lastStatus;
    }
    auto reports = server.backend->Reports();
    // Of the five sends only the first was stored.
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].playerId, "ann");
    MS::ListMessageRequest sent;
    sent.PlayerId = "ann";
    auto mine = ann.Send<MS::ListMessageResponse>("message", 502, sent);
    ASSERT_EQ(Ids(mine).size(), 1u);
    EXPECT_EQ(mine.Messages->InternalData[0].ReceiverId, "Admin");
    Player bob(server, "bob");
    sent.PlayerId = "bob";
    // Command 502 lists what the asking player has sent, so ann's report does not show up for bob.
    EXPECT_TRUE(Ids(bob.Send<MS::ListMessageResponse>("message", 502, sent)).empty());
}

TEST_F(Messages, AnOfferedSaveHandsItsTokenWithTheNotice) {
    Player ann(server, "ann");
    PD::PlayerBase::UpdateGameDataRequest upload;
    upload.PlayerId = "ann";
    upload.Data = R"({"old":true})";
    ann.Send<BaseResponse>("playerbase", 105, upload);
    Player bob(server, "bob");
    List(bob);
    // synchronizeId names the player whose save is offered. Listing this notice is what hands bob
    // the token for ann's save.
    server.backend->AddNotice({"bob", "", R"({"title":"your old game","synchronizeId":"ann"})", 0, "", ""});
    PD::PlayerBase::RestoreGameDataRequest restore;
    restore.DataId = "ann";
    Player carol(server, "carol");
    // Carol lists after the notice was added, so her lack of the token comes from not being its
    // receiver.
    List(carol);
    EXPECT_TRUE(carol.tokens.count("ann") == 0) << "only the notice's receiver gets it";
    EXPECT_EQ(carol.Send<PD::PlayerBase::DownloadGameDataResponse>("playerbase", 107, restore).ErrorCode,
              ServerError::NoPermission);
    // Bob has to list again before restoring: his earlier listing came before the notice, and
    // without ann's token the restore would be refused as it was for carol.
    List(bob);
    auto restored = bob.Send<PD::PlayerBase::DownloadGameDataResponse>("playerbase", 107, restore);
    ASSERT_EQ(restored.ErrorCode, ServerError::None);
    EXPECT_EQ(restored.Data->Data, R"({"old":true})");
}

}  // namespace
}  // namespace kestova::server::test
