// Who may write: a known player only with its token, storage rows only with a player's token, and the
// per-address and per-player limits on new players and analytics rows.
#include <gtest/gtest.h>

#include "protocol/BaseResponse.h"
#include "protocol/Club.h"
#include "protocol/Message.h"
#include "protocol/PlayerBase.h"
#include "protocol/Storage.h"
#include "tests/server/ServerTestSupport.h"

namespace kestova::server::test {
namespace {

using PD::BaseResponse;
using PD::ServerError;

// Makes the player known to the back-end and keeps its token.
void Create(Player& player) {
    // Command 411 creates a player the back-end does not know yet. The token arrives in the
    // reply's ExtraState, from which Send stores it in the player's map.
    PD::Club::MyClubRequest mine;
    mine.PlayerId = player.id;
    // A failed ASSERT in a helper returns from the helper only, and the calling test goes on.
    ASSERT_EQ(player.Send<PD::Club::MyClubResponse>("club", 411, mine).ErrorCode, ServerError::None);
    ASSERT_EQ(player.tokens.count(player.id), 1u);
}

// The fields set here name no player, so the writer is known by its tokens alone. The keys are the
// same on each call, yet repeated writes still count towards the limits.
std::int32_t WriteRow(Player& writer, const std::string& table = "events") {
    PD::Storage::TableWriteRequest row;
    row.TableName = table;
    row.PartitionKey = "p";
    row.RowKey = "r";
    row.Payload = "{}";
    return writer.Send<BaseResponse>("storage", 101, row).ErrorCode;
}

TEST(Tokens, AKnownPlayerWithoutItsTokenIsRefusedEverywhere) {
    TempFolder folder;
    Running server(folder.path / "backend.db");
    Player fresh(server, "fresh");  // created, its token never shown back
    Create(fresh);
    Player used(server, "used");  // created, and its token shown once since
    Create(used);
    // The second call sends the token stored by the first and is accepted with it.
    Create(used);

    for (const std::string id : {"fresh", "used"}) {
        SCOPED_TRACE(id);
        // Same id as the known player, but with an empty token map.
        Player stranger(server, id);
        PD::PlayerBase::UpdateGameDataRequest upload;
        upload.PlayerId = id;
        // Valid JSON, so the refusal cannot be blamed on the content.
        upload.Data = R"({"stolen":1})";
        EXPECT_EQ(stranger.Send<BaseResponse>("playerbase", 105, upload).ErrorCode,
                  ServerError::NoPermission);
        PD::PlayerBase::DownloadGameDataRequest download;
        download.PlayerId = id;
        EXPECT_EQ(
            stranger.Send<PD::PlayerBase::DownloadGameDataResponse>("playerbase", 106, download).ErrorCode,
            ServerError::NoPermission);
        PD::Message::ListMessageRequest list;
        list.PlayerId = id;
        list.LastTicks = "0";
        EXPECT_EQ(stranger.Send<PD::Message::ListMessageResponse>("message", 503, list).ErrorCode,
                  ServerError::NoPermission);
        PD::Club::MyClubRequest mine;
        mine.PlayerId = id;
        EXPECT_EQ(stranger.Send<PD::Club::MyClubResponse>("club", 411, mine).ErrorCode,
                  ServerError::NoPermission);
        EXPECT_TRUE(stranger.tokens.empty()) << "no request but the creating one is handed the token";
    }
}

TEST(Tokens, StorageRowsNeedAPlayersToken) {
    TempFolder folder;
    Running server(folder.path / "backend.db");
    Player writer(server, "writer");
    Create(writer);
    Player nobody(server, "nobody");
    EXPECT_EQ(WriteRow(nobody), ServerError::NoPermission);
    nobody.tokens["writer"] = "guess";
    EXPECT_EQ(WriteRow(nobody), ServerError::NoPermission);
    // The assignment replaces the whole map, so the wrong guess for "writer" is not sent along;
    // what remains is a token for a player that does not exist.
    nobody.tokens = {{"unknown", "x"}};
    EXPECT_EQ(WriteRow(nobody), ServerError::NoPermission);
    EXPECT_EQ(WriteRow(writer), ServerError::None);
}

TEST(Limits, NewPlayersAndRowsPerAddressAndPlayer) {
    TempFolder folder;
    // In order: two new players an address, five rows an address, three rows a player.
    Running server(folder.path / "backend.db", BackendLimits{2, 5, 3});
    std::vector<std::unique_ptr<Player>> players;
    // The returned pointers stay valid as the vector grows, because it holds pointers to the
    // players and not the players themselves.
    auto make = [&](const std::string& id, const std::string& from) {
        players.push_back(std::make_unique<Player>(server, id));
        players.back()->from = from;
        return players.back().get();
    };
    Player* a = make("a", "127.0.0.21");
    Player* b = make("b", "127.0.0.21");
    Create(*a);
    Create(*b);
    Player* c = make("c", "127.0.0.21");
    PD::Club::MyClubRequest mine;
    mine.PlayerId = "c";
    EXPECT_EQ(c->Send<PD::Club::MyClubResponse>("club", 411, mine).ErrorCode, ServerError::TooManyRequests);
    EXPECT_TRUE(c->tokens.empty());
    // The refused attempt did not create the player, so the same id can still be created from
    // another address.
    c->from = "127.0.0.22";
    Create(*c);

    // Three rows a player, five an address.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(WriteRow(*a), ServerError::None) << i;
    EXPECT_EQ(WriteRow(*a), ServerError::TooManyRequests);
    // The address has counted a's three rows, which leaves two for b. The refused fourth write was
    // not counted, or the second of these would fail.
    EXPECT_EQ(WriteRow(*b), ServerError::None);
    EXPECT_EQ(WriteRow(*b), ServerError::None);
    // This would be b's third row, within its own limit, so only the address limit can refuse it.
    EXPECT_EQ(WriteRow(*b), ServerError::TooManyRequests) << "the address's fifth row was the last";
    EXPECT_EQ(WriteRow(*c), ServerError::None) << "another address";

    // The windows last an hour of the back-end's clock.
    server.ticks += 3600 * kSecond;
    EXPECT_EQ(WriteRow(*a), ServerError::None);
    // The address had used up its two new players; after the hour it may create one again.
    Player* d = make("d", "127.0.0.21");
    Create(*d);
}

}  // namespace
}  // namespace kestova::server::test
