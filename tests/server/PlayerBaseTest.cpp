// Player base over HTTP: registration and tokens, copies, restore by token, sync by code and social id.
#include <thread>

#include <gtest/gtest.h>

#include "protocol/PlayerBase.h"
#include "protocol/BaseResponse.h"
#include "tests/server/ServerTestSupport.h"

namespace kestova::server::test {
namespace {

namespace PB = PD::PlayerBase;
using PD::BaseResponse;
using PD::ServerError;

// Builds the body for command 104. PlayerInfo starts out empty, so the emplace has to come before
// the first field is set through it.
PB::RegisterRequest Registration(const std::string& id, const std::string& name = "Ann",
                                 const std::string& avatar = "Avatars/3.png") {
    PB::RegisterRequest request;
    request.PlayerInfo.emplace();
    request.PlayerInfo->PlayerId = id;
    request.PlayerInfo->DeviceId = "device-1";
    request.PlayerInfo->PlayerName = name;
    request.PlayerInfo->Avatar = avatar;
    return request;
}

// Builds the body for command 105. Level 12 and the name "Ann" are fixed so that a later query can
// show which values came from an upload; the hash marks whose copy it is and decides what a
// download with the same or another hash gets back.
PB::UpdateGameDataRequest Upload(const std::string& id, const std::string& data, const std::string& hash) {
    PB::UpdateGameDataRequest request;
    request.PlayerId = id;
    request.Data = data;
    request.HashCode = hash;
    request.Level = 12;
    request.PlayerName = "Ann";
    return request;
}

class PlayerBase : public ::testing::Test {
protected:
    // The order of these two members matters: the folder is made before the server opens its
    // database in it, and is removed only after the server has been destroyed.
    TempFolder folder;
    Running server{folder.path / "backend.db"};
};

// Each case sends from a new Player with an empty token map, so a token found afterwards can only
// have come from that one reply.
TEST_F(PlayerBase, RegistrationRulesAndTheFirstToken) {
    struct Case {
        const char* what;
        std::string id;
        std::string name;
        std::int32_t code;
    };
    // The pair of 64 and 65 characters pins the length limit from both sides. In the bad name, C3
    // opens a two-byte UTF-8 sequence but 28 is not a continuation byte.
    const Case cases[] = {
        {"a new id", "p-1", "Ann", ServerError::None},
        {"letters, digits and dashes only", "p 1", "Ann", ServerError::InvalidParameter},
        {"empty id", "", "Ann", ServerError::InvalidParameter},
        {"65 characters", std::string(65, 'a'), "Ann", ServerError::InvalidParameter},
        {"64 characters", std::string(64, 'a'), "Ann", ServerError::None},
        {"the support id is reserved", "Admin", "Ann", ServerError::NoPermission},
        {"a name that is not UTF-8", "p-2", "\xC3\x28", ServerError::InvalidParameter},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Player player(server, c.id);
        auto reply = player.Send<PB::QueryPlayerIdResponse>("playerbase", 104, Registration(c.id, c.name));
        EXPECT_EQ(reply.ErrorCode, c.code);
        // A refusal is carried in ErrorCode; the HTTP status stays 200 for refused and accepted
        // registrations alike.
        EXPECT_EQ(player.lastStatus, 200);
        if (c.code == ServerError::None) {
            ASSERT_TRUE(reply.PlayerIds && reply.PlayerIds->size() == 1);
            EXPECT_EQ(*(*reply.PlayerIds)[0], c.id);
            EXPECT_EQ(player.tokens.count(c.id), 1u);
        } else {
            EXPECT_TRUE(player.tokens.empty());
        }
    }
}

// Eight clients register the same id at once. Exactly one may create the player and receive its
// token, and the other seven must get NoPermission. The winner's token is then used to show that
// writes by anyone else leave the stored copy as it was.
TEST_F(PlayerBase, OnlyTheCreatingRequestGetsTheTokenAndAWrongTokenChangesNothing) {
    std::vector<std::unique_ptr<Player>> players;
    // Players are held by pointer because each contains a mutex and so cannot be moved when the
    // vector grows.
    for (int i = 0; i < 8; ++i) players.push_back(std::make_unique<Player>(server, "racer"));
    std::vector<std::int32_t> codes(players.size());
    std::vector<std::thread> threads;
    // The index is captured by value, since the loop moves on while the threads run. Each thread
    // uses its own Player and writes its own element of codes, so no lock is needed here.
    for (std::size_t i = 0; i < players.size(); ++i)
        threads.emplace_back([&, i] {
            codes[i] = players[i]->Send<PB::QueryPlayerIdResponse>("playerbase", 104, Registration("racer")).ErrorCode;
        });
    // The joins must come before codes and the token maps are read below.
    for (auto& thread : threads) thread.join();
    std::string token;
    int created = 0;
    for (std::size_t i = 0; i < players.size(); ++i) {
        if (players[i]->tokens.count("racer")) {
            ++created;
            token = players[i]->tokens["racer"];
            EXPECT_EQ(codes[i], ServerError::None);
        } else {
            EXPECT_EQ(codes[i], ServerError::NoPermission);
        }
    }
    EXPECT_EQ(created, 1);
    ASSERT_FALSE(token.empty());

    // A request without the token or with another is refused and changes nothing.
    Player owner(server, "racer");
    // Whatever is in the token map goes out in the Kestova-Tokens header, so copying the token is
    // enough to act as the player.
    owner.tokens["racer"] = token;
    EXPECT_EQ(owner.Send<BaseResponse>("playerbase", 105, Upload("racer", R"({"v":1})", "h1")).ErrorCode,
              ServerError::None);
    Player thief(server, "racer");
    EXPECT_EQ(thief.Send<BaseResponse>("playerbase", 105, Upload("racer", R"({"v":2})", "h2")).ErrorCode,
              ServerError::NoPermission);
    // The refusal must not hand out the real token either, or the next attempt would succeed.
    EXPECT_TRUE(thief.tokens.empty());
    thief.tokens["racer"] = "guess";
    EXPECT_EQ(thief.Send<BaseResponse>("playerbase", 105, Upload("racer", R"({"v":3})", "h3")).ErrorCode,
              ServerError::NoPermission);
    PB::DownloadGameDataRequest download;
    download.PlayerId = "racer";
    // The hash differs from the stored "h1", so the server returns the data. Reading v 1 shows
    // that neither v 2 nor v 3 was written.
    download.HashCode = "other";
    auto copy = owner.Send<PB::DownloadGameDataResponse>("playerbase", 106, download);
    ASSERT_TRUE(copy.Data);
    EXPECT_EQ(copy.Data->Data, R"({"v":1})");
}

TEST_F(PlayerBase, CopiesAndQueries) {
    Player ann(server, "ann");
    ann.Send<PB::QueryPlayerIdResponse>("playerbase", 104, Registration("ann", std::string(40, 'n'), "Avatars/18.png"));
    struct Case {
        const char* what;
        std::string data;
        std::int32_t code;
    };
    // The nested case is well-formed JSON with 5000 balanced brackets, so only its depth can
    // refuse it. FF never occurs in UTF-8. The good object comes last, and its copy is the one
    // downloaded below.
    const Case uploads[] = {
        {"not JSON", "{", ServerError::InvalidParameter},
        {"JSON but not an object", "[1,2]", ServerError::InvalidParameter},
        {"bad UTF-8", "{\"a\":\"\xFF\"}", ServerError::InvalidParameter},
        {"nested past the bound", "{\"a\":" + std::string(5000, '[') + std::string(5000, ']') + "}",
         ServerError::InvalidParameter},
        {"an object", R"({"level":12})", ServerError::None},
    };
    for (const Case& c : uploads) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ann.Send<BaseResponse>("playerbase", 105, Upload("ann", c.data, "mine")).ErrorCode, c.code);
    }
    PB::DownloadGameDataRequest download;
    download.PlayerId = "ann";
    // This is the hash sent with the upload, so the reply succeeds but has no Data; a different
    // hash gets the copy.
    download.HashCode = "mine";
    auto own = ann.Send<PB::DownloadGameDataResponse>("playerbase", 106, download);
    EXPECT_EQ(own.ErrorCode, ServerError::None);
    EXPECT_FALSE(own.Data) << "a device never gets its own upload back";
    download.HashCode = "another-device";
    auto other = ann.Send<PB::DownloadGameDataResponse>("playerbase", 106, download);
    ASSERT_TRUE(other.Data);
    EXPECT_EQ(other.Data->Data, R"({"level":12})");
    // The test has not moved the clock, so the copy carries the start time exactly.
    EXPECT_EQ(other.Data->Ticks, kStartTicks);

    PB::QueryInfoRequest query;
    query.PlayerIds.emplace();
    query.PlayerIds->push_back("ann");
    query.PlayerIds->push_back("nobody");
    // The stranger is unregistered and holds no token: queries are open to it. The unknown id
    // "nobody" is left out of the result and causes no error.
    Player stranger(server, "stranger");
    auto infos = stranger.Send<PB::QueryInfoResponse>("playerbase", 103, query);
    ASSERT_TRUE(infos.PlayerInfos);
    ASSERT_EQ(infos.PlayerInfos->size(), 1u);
    const auto& info = *(*infos.PlayerInfos)[0];
    EXPECT_EQ(info.PlayerName, "Ann");  // the upload's name replaced the registered one
    EXPECT_EQ(info.Level, 12);
    // The registered avatar was number 18, which comes back as an empty string; the next test gets
    // number 17 back unchanged.
    EXPECT_EQ(info.Avatar, "");
    // "device-1" was given at registration, so its absence means the reply withholds it.
    EXPECT_FALSE(info.DeviceId);
    EXPECT_FALSE(info.SocialId);
}

TEST_F(PlayerBase, NamesAreCutAndAvatarsChecked) {
    Player ann(server, "ann");
    // No upload follows, so the registered name is still in place for the query: 40 letters go in
    // and the first 32 come out.
    ann.Send<PB::QueryPlayerIdResponse>("playerbase", 104, Registration("ann", std::string(40, 'n') , "Avatars/17.png"));
    PB::QueryInfoRequest query;
    query.PlayerIds.emplace();
    query.PlayerIds->push_back("ann");
    auto infos = ann.Send<PB::QueryInfoResponse>("playerbase", 103, query);
    ASSERT_EQ(infos.PlayerInfos->size(), 1u);
    EXPECT_EQ((*infos.PlayerInfos)[0]->PlayerName, std::string(32, 'n'));
    EXPECT_EQ((*infos.PlayerInfos)[0]->Avatar, "Avatars/17.png");
}

TEST_F(PlayerBase, RestoreNeedsThatPlayersToken) {
    Player ann(server, "ann");
    ann.Send<PB::QueryPlayerIdResponse>("playerbase", 104, Registration("ann"));
    ann.Send<BaseResponse>("playerbase", 105, Upload("ann", R"({"x":1})", "h"));
    Player bob(server, "bob");
    PB::RestoreGameDataRequest restore;
    // DataId names the player whose copy is wanted. The token checked is the one for that player,
    // so bob's own id does not help him.
    restore.DataId = "ann";
    EXPECT_EQ(bob.Send<PB::DownloadGameDataResponse>("playerbase", 107, restore).ErrorCode, ServerError::NoPermission);
    bob.tokens["ann"] = "guess";
    EXPECT_EQ(bob.Send<PB::DownloadGameDataResponse>("playerbase", 107, restore).ErrorCode, ServerError::NoPermission);
    bob.tokens["ann"] = ann.tokens["ann"];
    auto restored = bob.Send<PB::DownloadGameDataResponse>("playerbase", 107, restore);
    ASSERT_EQ(restored.ErrorCode, ServerError::None);
    EXPECT_EQ(restored.Data->Data, R"({"x":1})");
    // An unknown player gives NotFound, although bob has no token for it.
    restore.DataId = "nobody";
    EXPECT_EQ(bob.Send<PB::DownloadGameDataResponse>("playerbase", 107, restore).ErrorCode, ServerError::NotFound);
}

TEST_F(PlayerBase, SyncBySocialIdAndByCode) {
    Player ann(server, "ann");
    ann.Send<PB::QueryPlayerIdResponse>("playerbase", 104, Registration("ann"));
    auto upload = Upload("ann", "{}", "h");
    upload.SocialId = "100001";
    // Without proof of the network user the copy is stored, but the social id binds nothing.
    ann.Send<BaseResponse>("playerbase", 105, upload);
    Player device(server, "fresh-device");
    // The social header has the form "id=token" and is the proof that the sender is that network
    // user.
    device.social = "100001=sim-token-100001";
    PB::SyncRequest sync;
    sync.SyncId = "100001";
    auto none = device.Send<PB::SyncResponse>("playerbase", 110, sync);
    // Proof was accepted but no player is bound to the id, which is a success with an empty
    // PlayerId.
    EXPECT_EQ(none.ErrorCode, ServerError::None);
    EXPECT_EQ(none.PlayerId, "");

    ann.social = "100001=sim-token-100001";
    // The same upload sent again, now with proof, binds the social id to ann.
    ann.Send<BaseResponse>("playerbase", 105, upload);
    auto bound = device.Send<PB::SyncResponse>("playerbase", 110, sync);
    EXPECT_EQ(bound.PlayerId, "ann");
    // Sync hands over the player's existing token, so both devices can go on writing.
    EXPECT_EQ(device.tokens["ann"], ann.tokens["ann"]);

    Player liar(server, "liar");
    // In turn: a wrong token for the right id, a login for a different id than the one asked for,
    // and no header at all, because Send leaves out an empty one.
    for (const std::string social : {"100001=wrong", "100002=sim-token-100002", ""}) {
        SCOPED_TRACE(social);
        liar.social = social;
        EXPECT_EQ(liar.Send<PB::SyncResponse>("playerbase", 110, sync).ErrorCode, ServerError::NoPermission);
        EXPECT_TRUE(liar.tokens.empty());
    }

    PB::GetSyncCodeRequest ask;
    ask.PlayerId = "ann";
    auto code = ann.Send<PB::GetSyncCodeResponse>("playerbase", 108, ask);
    ASSERT_TRUE(code.Code && !code.Code->empty());
    PB::SyncRequest byCode;
    // SyncId holds the code for command 109 and the social id for command 110.
    byCode.SyncId = *code.Code;
    Player other(server, "other");
    auto synced = other.Send<PB::SyncResponse>("playerbase", 109, byCode);
    EXPECT_EQ(synced.PlayerId, "ann");
    EXPECT_EQ(other.tokens["ann"], ann.tokens["ann"]);
    EXPECT_EQ(other.Send<PB::SyncResponse>("playerbase", 109, byCode).ErrorCode, ServerError::NoPermission)
        << "a code is used once";
    // The first code is already spent, so a new one is needed for the refusal below to be about
    // age.
    byCode.SyncId = *ann.Send<PB::GetSyncCodeResponse>("playerbase", 108, ask).Code;
    // This is 86,400 times 10,000,000 ticks, exactly one day, so a code is already refused at the
    // full day.
    server.ticks += 86'400 * kSecond;
    EXPECT_EQ(other.Send<PB::SyncResponse>("playerbase", 109, byCode).ErrorCode, ServerError::NoPermission)
        << "a code lasts a day";
}

}  // namespace
}  // namespace kestova::server::test
