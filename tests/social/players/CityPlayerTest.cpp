/*
 * Checks the records kept for city players: when two count as the same player, how the helper
 * finds or adds them, how the current player is refreshed from the saved game and the sign-in, and
 * how registration leads on to a lookup. Most tests use local stores and the simulated network;
 * the registration test talks to a test back-end. Records are compared by address as well as by
 * content, because a caller may hold a reference while the helper updates the record behind it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/CurrentLevel.h"
#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"
#include "protocol/PlayerBase.h"
#include "protocol/ProtoDataUtility.h"
#include "social/players/CityPlayerHelper.h"
#include "tests/social/network/SocialTestSupport.h"

namespace kestova {
namespace {

namespace PB = Zandrell::ProtoData::PlayerBase;
using Net = engine::SimulatedSocialNetwork;

// The record that is asked decides the rule: with a social id it compares social ids only, without
// one it compares player ids only. The answer therefore depends on the direction. Guest p1 matches
// the signed-in record 555 with player id p1, but that record does not match the guest.
TEST(CityPlayerTest, NameAndSamenessFollowTheRecordsOwnSocialId) {
    EXPECT_EQ(CityPlayer{}.GetName(), "Guest");
    CityPlayer named;
    named.name = "Ann";
    EXPECT_EQ(named.GetName(), "Ann");

    struct Case {
        const char* name;
        // The braces fill social id, platform and player id in that order; the remaining fields
        // keep their defaults.
        CityPlayer self, other;
        bool same;
    };
    const Case cases[] = {
        {"guests with one player id", {"", 0, "p1"}, {"", 0, "p1"}, true},
        {"guest against a signed-in record with its player id", {"", 0, "p1"}, {"555", 1, "p1"}, true},
        {"guest against another player id", {"", 0, "p1"}, {"", 0, "p2"}, false},
        {"signed in: one social id, other player ids", {"555", 1, "p1"}, {"555", 1, "p9"}, true},
        {"signed in: same player id, other social id", {"555", 1, "p1"}, {"777", 1, "p1"}, false},
        {"signed in against a guest of its player id", {"555", 1, "p1"}, {"", 0, "p1"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.self.IsSamePlayer(&c.other), c.same);
    }
    // A null record is nobody's match, whichever rule applies.
    EXPECT_FALSE(named.IsSamePlayer(nullptr));
}

class CityPlayerHelperTest : public SocialFixture {
protected:
    // Initialises the network up front, because sign-ins are ignored until that is done.
    void SetUp() override {
        SocialFixture::SetUp();
        InitNetwork();
    }
    // The helper is created when a test first asks for it, and the social name test depends on
    // choosing that moment.
    CityPlayerHelper& Players() { return CityPlayerHelper::Get(); }
    GameDataHelper& Saved() { return GameDataHelper::Get(); }
};

// CreateCityPlayer leaves a known record as it is and ignores the new name and avatar, while
// CreateDetailPlayer overwrites the record it finds.
TEST_F(CityPlayerHelperTest, FindOrAddKeepsKnownRecordsAndMatchesBySocialIdWhenThereIsOne) {
    auto& helper = Players();
    // The reference stays good while more records are added, because AllPlayers holds pointers and
    // its growth does not move the records.
    CityPlayer& first = helper.CreateCityPlayer("p1", "Ann", "3");
    CityPlayer& again = helper.CreateCityPlayer("p1", "Other", "9");
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.name, "Ann");
    EXPECT_EQ(again.avatar, "3");
    CityPlayer& plain = helper.CreateCityPlayer("p2", "Bo");
    EXPECT_EQ(plain.avatar, "");
    EXPECT_EQ(plain.socialId, "");
    EXPECT_EQ(plain.level, 0);

    // A guest's details match by player id and are overwritten in place.
    CityPlayer& detailed = helper.CreateDetailPlayer("", 0, "p1", "Ann B", "4", 12);
    EXPECT_EQ(&detailed, &first);
    EXPECT_EQ(first.name, "Ann B");
    EXPECT_EQ(first.level, 12);

    // With a social id only the social id matches: same player id, another record.
    CityPlayer& social = helper.CreateDetailPlayer("555", 1, "p1", "Ann", "", 3);
    EXPECT_NE(&social, &first);
    // Found through 555 alone. The player id goes from p1 to p7, but the 4 passed as platform is
    // ignored.
    CityPlayer& socialAgain = helper.CreateDetailPlayer("555", 4, "p7", "Ann C", "2", 5);
    EXPECT_EQ(&socialAgain, &social);
    EXPECT_EQ(social.socialPlatform, 1) << "a found record keeps its platform";
    EXPECT_EQ(social.playerId, "p7");
    // Six calls made three records, p1, p2 and the social one, kept in the order of their
    // creation.
    ASSERT_EQ(helper.AllPlayers.size(), 3u);
    EXPECT_EQ(helper.AllPlayers[2].get(), &social);
}

// GetCurrentPlayer reads the saved game again on each call and writes into the record it finds, so
// the reference taken first sees the level go from 7 to 8.
TEST_F(CityPlayerHelperTest, TheCurrentPlayerIsRefreshedInPlaceFromTheSavedGameAndTheSignIn) {
    Saved().SetGroupValue("player", "avatar", "5");
    KestovaHelper2::SetLastPlayLevel(7);
    CityPlayer& guest = Players().GetCurrentPlayer();
    EXPECT_EQ(guest.name, "Guest");
    EXPECT_EQ(guest.avatar, "5");
    EXPECT_EQ(guest.level, 7);
    EXPECT_EQ(guest.playerId, Saved().GetPlayerId());
    EXPECT_EQ(guest.socialPlatform, 0);

    KestovaHelper2::SetLastPlayLevel(8);
    Saved().SetGroupValue("player", "avatar", 12);  // of the wrong kind: read as absent
    CityPlayer& again = Players().GetCurrentPlayer();
    EXPECT_EQ(&again, &guest);
    EXPECT_EQ(guest.level, 8);
    EXPECT_EQ(guest.avatar, "");

    int changed = 0;
    auto sub = Players().onSelfChanged.Subscribe([&] { ++changed; });
    SignIn("100001");  // LoginChanged refreshes the social name
    // The frames that SignIn runs are enough for the name reply to arrive, and it notifies once.
    EXPECT_EQ(changed, 1);
    // The guest record has no social id, so the search for 100001 finds nothing and adds a record.
    // The guest one is kept and is found again after the sign-out below.
    CityPlayer& signedIn = Players().GetCurrentPlayer();
    EXPECT_NE(&signedIn, &guest) << "a sign-in makes a second record";
    EXPECT_EQ(signedIn.name, "Mira Holt");
    EXPECT_EQ(signedIn.socialId, "100001");
    EXPECT_EQ(signedIn.socialPlatform, 1);
    EXPECT_EQ(Players().AllPlayers.size(), 2u);

    Saved().SetGroupValue("player", "name", "Mimi");
    EXPECT_EQ(Players().GetCurrentPlayer().name, "Mimi") << "a chosen name wins";
    // A name that is not a string counts as no name, so the social name shows through again.
    Saved().SetGroupValue("player", "name", true);
    EXPECT_EQ(Players().GetCurrentPlayer().name, "Mira Holt");

    MySocialHelper::Logout(SocialPlatform::Facebook);
    EXPECT_EQ(&Players().GetCurrentPlayer(), &guest);
    EXPECT_EQ(guest.name, "Guest");
}

TEST_F(CityPlayerHelperTest, TheSocialNameIsStoredOnlyFromAWholeReplyAndNotSaved) {
    SignIn("100002");
    Players();  // made now, it asks for the name once of itself
    // Lets that first request finish here. Otherwise it could take the reply scripted for the
    // first case or add to its change count.
    Frames();
    // Compared at the end to show that a received name reaches the live data but not the store.
    const std::string savedBefore = PlayerPrefsHelper::Store().GetString(GameDataHelper::_playData);
    struct Case {
        const char* name;
        std::string reply;
        const char* group;  // where a name lands, or nullptr
        const char* stored;
    };
    // Only the first reply is an object with a name and an id written as a string of digits. Each
    // of the others breaks one of these conditions.
    const Case cases[] = {
        {"whole", R"({"id":"100002","name":"Tobin R."})", "100002", "Tobin R."},
        {"no name", R"({"id":"100003"})", nullptr, nullptr},
        {"no id", R"({"name":"X"})", nullptr, nullptr},
        {"id not digits", R"({"id":"player","name":"X"})", nullptr, nullptr},
        {"id a number", R"({"id":100004,"name":"X"})", nullptr, nullptr},
        {"not an object", R"(["100002","X"])", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts an entry in the list, so that finding it empty after UpdatePlayer means something.
        // That check runs before any frame, so it does not wait for the reply.
        Players().Players.push_back(nullptr);
        // A copy, so changes to the live data cannot reach it.
        const Json before = Saved().jsonValue();
        int changed = 0;
        auto sub = Players().onSelfChanged.Subscribe([&] { ++changed; });
        net_->ScriptGraphReply("me", c.reply);
        Players().UpdatePlayer();
        EXPECT_TRUE(Players().GetPlayers().empty());
        Frames();
        EXPECT_EQ(changed, c.group ? 1 : 0);
        if (c.group) {
            EXPECT_EQ(Saved().GetGroupValue(c.group, "name", Json()), c.stored);
        } else {
            // Comparing all the data also catches a name stored under a group nobody expected.
            EXPECT_EQ(Saved().jsonValue(), before);
        }
    }
    EXPECT_EQ(PlayerPrefsHelper::Store().GetString(GameDataHelper::_playData), savedBefore);

    // Signed out: no request at all.
    MySocialHelper::Logout(SocialPlatform::Facebook);
    // The count includes the requests made above, so only its growth would show a new one.
    const size_t calls = net_->graphCalls().size();
    Players().UpdatePlayer();
    Frames();
    EXPECT_EQ(net_->graphCalls().size(), calls);
}

// Unlike the fixture above, this one leaves the network uninitialised, so the test does that
// itself.
class CityPlayerRegisterTest : public SocialBackendFixture {
protected:
    CityPlayerHelper& Players() { return CityPlayerHelper::Get(); }
    // Packs a message into the string of raw bytes that the test server sends as its body.
    template <class T>
    static std::string Encoded(const T& reply) {
        auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(reply);
        return std::string(bytes.begin(), bytes.end());
    }
    // Decodes the latest lookup the server received, or returns nothing if none came. The server
    // keeps the earlier ones, so the last entry is the one a case is interested in.
    std::optional<PB::QueryInfoRequest> SentQuery() {
        auto sent = server_.ReceivedOn("/container/playerbase/103");
        if (sent.empty()) return std::nullopt;
        const std::vector<std::uint8_t> bytes(sent.back().args.begin(), sent.back().args.end());
        return Zandrell::ProtoData::ProtoDataUtility::Deserialize<PB::QueryInfoRequest>(bytes);
    }
};

// Registration goes out on route 104, and the ids in an accepted reply go out again on 103. The
// first part uses the server's own answer; the table then scripts the replies to 104.
TEST_F(CityPlayerRegisterTest, RegistrationThenLooksUpExactlyTheReturnedIds) {
    InitNetwork();
    GameDataHelper::Get().SetGroupValue("player", "name", "Ann");
    KestovaHelper2::SetLastPlayLevel(4);

    // The real service: it registers the new player and names them back.
    engine::ScopedLogCapture log;
    Players().Register();
    // Once this line is logged both requests have been received, which the reads below depend on.
    ASSERT_TRUE(PumpUntil([&] { return log.Contains("#####Ann"); }));
    auto sent104 = server_.ReceivedOn("/container/playerbase/104");
    ASSERT_EQ(sent104.size(), 1u);
    EXPECT_EQ(sent104[0].method, "GET");
    const std::vector<std::uint8_t> bytes(sent104[0].args.begin(), sent104[0].args.end());
    auto registered = Zandrell::ProtoData::ProtoDataUtility::Deserialize<PB::RegisterRequest>(bytes);
    ASSERT_TRUE(registered && registered->PlayerInfo);
    EXPECT_EQ(registered->Channel, "Official");
    EXPECT_EQ(registered->Group, "Normal");
    EXPECT_EQ(registered->Platform, "Android");
    EXPECT_EQ(registered->PlayerInfo->PlayerId, GameDataHelper::Get().GetPlayerId());
    EXPECT_EQ(registered->PlayerInfo->PlayerName, "Ann");
    EXPECT_FALSE(registered->PlayerInfo->DeviceId.value_or("").empty());
    // No avatar was saved, so the field is left out and not sent as an empty string.
    EXPECT_FALSE(registered->PlayerInfo->Avatar.has_value());
    auto query = SentQuery();
    ASSERT_TRUE(query && query->PlayerIds);
    ASSERT_EQ(query->PlayerIds->size(), 1u);
    EXPECT_EQ((*query->PlayerIds)[0], GameDataHelper::Get().GetPlayerId());

    struct Case {
        const char* name;
        // The outer optional is a missing list, the inner one a missing entry, as in the reply
        // field it is assigned to.
        std::optional<std::vector<std::optional<std::string>>> ids;
        std::int32_t code;
        bool queried;
    };
    // Code 1 leads on to the lookup even when the reply has no list. Code 3 stops there, although
    // that reply does carry an id.
    const Case cases[] = {
        {"two ids", std::vector<std::optional<std::string>>{"a1", "b2"}, 1, true},
        {"no ids", std::nullopt, 1, true},
        {"refused", std::vector<std::optional<std::string>>{"a1"}, 3, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PB::QueryPlayerIdResponse reply;
        reply.ErrorCode = c.code;
        reply.PlayerIds = c.ids;
        server_.Script("/container/playerbase/104", testing::BackendTestServer::Reply::Bytes(Encoded(reply)));
        // Earlier requests stay counted, so each case waits for the numbers to rise above these.
        // They must be read before Register is called.
        const size_t before103 = Arrived("/container/playerbase/103");
        const size_t before104 = Arrived("/container/playerbase/104");
        Players().Register();
        ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/playerbase/104") > before104; }));
        if (c.queried) {
            ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/playerbase/103") > before103; }));
            auto sent = SentQuery();
            ASSERT_TRUE(sent);
            // Treats a missing list and an empty one as equal, so the case without ids accepts
            // either form.
            EXPECT_EQ(sent->PlayerIds.value_or(std::vector<std::optional<std::string>>{}),
                      c.ids.value_or(std::vector<std::optional<std::string>>{}));
        } else {
            // Wait until the refusal arrived; no lookup follows it.
            ASSERT_TRUE(PumpUntil([&] { return !ApiHelper::Get().IsRunning(ApiHelper::CallIdentity(
                                                   false, ApiHelper::Get().settings().PlayerBaseServer, 104)); }));
            // The refusal has been dealt with by now; these frames give a mistaken lookup the
            // chance to go out.
            world_.RunFrames(5);
            EXPECT_EQ(Arrived("/container/playerbase/103"), before103);
        }
    }
}

}  // namespace
}  // namespace kestova
