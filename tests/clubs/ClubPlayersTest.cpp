// Several players in one club over real HTTP on a fresh database: this device's client and players that
// post the same records straight to the service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "framework/ConstHelper.h"
#include "protocol/BaseResponse.h"
#include "tests/clubs/ClubFixture.h"
#include "tests/server/ServerTestSupport.h"

namespace kestova {
namespace {

namespace ST = server::test;

// Plays one club's life from creation to a new chairman against a real service with its own
// database. The first player uses the game's client, while the others post records directly and so
// show what the service itself holds. The steps build on one another: members join before they can
// help, and the chair changes hands last. Client commands go through a helper that sends, waits
// for the answer and lets a few frames pass before anything is checked.
class ClubPlayersTest : public ClubFixture {
protected:
    void SetUp() override {
        ClubFixture::SetUp();
        // The client is pointed at the port of the service started with this fixture, after the
        // base set-up so that these settings are the ones that stay.
        ApiHelper::Get().UseSettings(
            ApiHelper::SettingsFor("http://127.0.0.1:" + std::to_string(service_.port()), LocalConfig{}));
    }
    bool Idle(int command) {
        return !ApiHelper::Get().IsRunning(
            ApiHelper::CallIdentity(true, ApiHelper::Get().settings().TeamServer, command));
    }
    // Runs `send` and waits until its command is answered.
    void Await(int command, const std::function<void()>& send) {
        // The step after sending gives the call a chance to start; without it Idle could be true
        // at once and the wait would end too early. The frames at the end let the handlers finish.
        // A failed wait returns from this helper alone, so the checks after a call still run.
        send();
        world_.Step();
        ASSERT_TRUE(PumpUntil([&] { return Idle(command); }));
        world_.RunFrames(2);
    }
    // Level 10 clears the club's minimum of 5. The returned code is 1 both for joining at once and
    // for a request left waiting, so membership is checked through Mine.
    std::int32_t Join(ST::Player& p, const std::string& clubId) {
        CL::RequestRequest join;
        join.PlayerId = p.id;
        join.PlayerName = p.id;
        join.ClubId = clubId;
        join.Level = 10;
        return p.Send<CL::RequestResponse>("club", 405, join).ErrorCode;
    }
    CL::MyClubResponse Mine(ST::Player& p) {
        CL::MyClubRequest request;
        request.PlayerId = p.id;
        return p.Send<CL::MyClubResponse>("club", 411, request);
    }
    // Help is always aimed at this device's player, the one whose ask is being filled.
    std::int32_t Give(ST::Player& p, const std::string& clubId, const std::string& helpId) {
        CL::GiveHelpRequest give;
        give.PlayerId = p.id;
        give.PlayerName = p.id;
        give.ClubId = clubId;
        give.TargetPlayerId = Me();
        give.TargetHelpId = helpId;
        return p.Send<Zandrell::ProtoData::BaseResponse>("club", 502, give).ErrorCode;
    }

    // The folder is declared before the service, so it exists when the database is opened and is
    // removed only after the service is gone.
    ST::TempFolder db_;
    ST::Running service_{db_.path / "backend.db"};
};

TEST_F(ClubPlayersTest, ACreatedClubIsJoinedChattedInHelpedAndHandedOver) {
    auto& team = Team();
    ST::Player p2(service_, "p2-" + Me().substr(0, 8)), p3(service_, "p3-" + Me().substr(0, 8));

    // P1 creates a public club; the name goes out trimmed.
    CL::Club draft;
    draft.ClubName = "  Kestrels  ";
    draft.ClubIcon = "club_icon_3";
    draft.ClubDescription = "We build.";
    draft.MinLevel = 5;
    // An optional keeps "the callback never ran" apart from "it ran with false"; a plain bool
    // would hide the difference.
    std::optional<bool> created;
    Await(401, [&] { team.CreateClub(draft, [&](bool ok) { created = ok; }); });
    ASSERT_EQ(created, std::optional<bool>(true));
    // The club id is read after this download, so it comes from the service's answer and not from
    // the draft.
    Await(411, [&] { team.DownloadMyTeam(); });
    const std::string clubId = team.GetClubId();
    ASSERT_FALSE(clubId.empty());
    EXPECT_EQ(team.OwnClub()->ClubName, "Kestrels");
    EXPECT_TRUE(team.IsChairman());
    EXPECT_EQ(Saved().GetValue(ServerTeamHelper::kClubIdKey, Json()), clubId);

    // P2 joins the public club at once.
    EXPECT_EQ(Join(p2, clubId), 1);
    ASSERT_TRUE(Mine(p2).Club);

    // Made private, P3's request waits for the chairman's join-request row.
    std::optional<bool> modified;
    Await(402, [&] { team.ModifyClub("club_icon_5", "Closed now.", 5, true, [&](bool ok) { modified = ok; }); });
    ASSERT_EQ(modified, std::optional<bool>(true));
    EXPECT_EQ(Join(p3, clubId), 1);
    EXPECT_FALSE(Mine(p3).Club) << "not a member before the answer";
    Await(411, [&] { team.DownloadMyTeam(); });
    // Two members are the chairman and P2; P3 is still waiting and must not be counted.
    EXPECT_EQ(team.MemberCount(), 2);
    auto rows = team.GetMessage();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(team.GetNumber(), 1);
    ASSERT_EQ(rows[0].buttons.size(), 2u);
    // The first of the row's two buttons accepts the request, as P3's membership just below
    // confirms.
    Await(419, [&] { rows[0].buttons[0].onClick(); });
    EXPECT_EQ(toasts_, (std::vector<std::string>{"message_operating_success"}));
    EXPECT_TRUE(Mine(p3).Club);

    // P1 chats; P2's fetch holds the line once, and P1's own cache holds it once after fetching again.
    Await(416, [&] { team.SendClubMessage(clubId, "line-1", "hello"); });
    const auto cachedLines = [&] {
        int n = 0;
        // A match adds 1, so a line cached twice would show as 2 instead of passing as found.
        for (const auto& m : team.GetChats()) n += m.MessageId == "line-1";
        return n;
    };
    ASSERT_TRUE(PumpUntil([&] { return Idle(417) && cachedLines() == 1; }));
    CL::GetLatestClubMessageRequest fetch;
    fetch.PlayerId = p2.id;
    fetch.ClubId = clubId;
    auto seen = p2.Send<CL::GetMessageResponse>("club", 417, fetch);
    int ours = 0;
    for (const auto* m : *seen.Messages) ours += m->MessageId == "line-1";
    EXPECT_EQ(ours, 1);
    // Winding the saved position back to 0 makes the next fetch bring the same line again, and the
    // cache must then recognize its id instead of adding a copy.
    Saved().SetGroupValue(ServerTeamHelper::ChatGroup(clubId), "_latestTicks", "0");
    Await(417, [&] { team.GetLatestClubMessage(clubId); });
    EXPECT_EQ(cachedLines(), 1);

    // With two answers wanted, P1 asks, P2 and P3 give, and one reward is collected up to the maximum.
    Await(501, [&] { team.AskForHelp(clubId, "title_request_life", "message_request_life", 2, 7200); });
    ASSERT_TRUE(PumpUntil([&] { return Idle(503); }));
    std::string helpId;
    auto asks = team.onAskListChanged.Subscribe([&](const std::vector<CL::AskForHelp>& list) {
        // The ask's id is not known to the test in advance, so it is picked out of the listed asks
        // by this player's id.
        for (const auto& a : list)
            if (a.PlayerId == Me()) helpId = a.HelpId.value_or("");
    });
    Await(503, [&] { team.ListHelp(); });
    ASSERT_FALSE(helpId.empty());
    EXPECT_EQ(Give(p2, clubId, helpId), 1);
    EXPECT_EQ(Give(p3, clubId, helpId), 1);
    // Two answers have now met the required two. Listing twice on purpose shows that a fulfilled
    // ask is turned into a reward record once.
    Await(503, [&] { team.ListHelp(); });
    Await(503, [&] { team.ListHelp(); });
    const Json numbers = Saved().GetGroupValue("Club_Help", "Numbers", Json());
    ASSERT_EQ(numbers.size(), 1u) << "one record however often the fulfilled ask is listed";
    // With 2 lives, a maximum of 5 and a reward of 5, collecting adds 3 and leaves 2 in the saved
    // record.
    Saved().SetGroup2Value("pack", "booster_life", "index", 2);
    team.CollectHelpReward(helpId);
    world_.RunSeconds(3);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_life"), 5) << "up to the maximum";
    EXPECT_EQ(Saved().GetGroupValue("Club_Help", "Numbers", Json())[0]["RewardCount"], 2.0) << "the rest waits";

    // P2 may not remove P3; the chairman may, and P3 then has no club.
    CL::RemoveRequest remove;
    // P2 is an ordinary member and posts directly, so the refusal has to come from the service and
    // not from a check in the client.
    remove.PlayerId = p2.id;
    remove.TargetId = p3.id;
    remove.ClubId = clubId;
    EXPECT_NE(p2.Send<Zandrell::ProtoData::BaseResponse>("club", 408, remove).ErrorCode, 1);
    EXPECT_TRUE(Mine(p3).Club);
    // The toast from accepting P3 is still recorded, so the list is emptied to leave the removal's
    // toast alone in it.
    toasts_.clear();
    Await(408, [&] { team.Remove(clubId, p3.id); });
    ASSERT_TRUE(PumpUntil([&] { return Idle(411); }));
    EXPECT_EQ(toasts_, (std::vector<std::string>{"message_club_remove_player_success"}));
    const auto removed = Mine(p3);
    // Having no club is not an error: the answer succeeds and its club is simply absent.
    EXPECT_EQ(removed.ErrorCode, 1);
    EXPECT_FALSE(removed.Club);

    // P1 hands the chair to P2.
    std::optional<bool> transferred;
    Await(427, [&] { team.TransferClub(clubId, p2.id, [&](bool ok) { transferred = ok; }); });
    ASSERT_EQ(transferred, std::optional<bool>(true));
    // The client's role is checked after a fresh download, and P2's role is read from the service
    // below, so both sides must agree on the new chairman.
    Await(411, [&] { team.DownloadMyTeam(); });
    EXPECT_FALSE(team.IsChairman());
    bool p2Chairs = false;
    const auto p2Club = Mine(p2);
    ASSERT_TRUE(p2Club.Club && p2Club.Club->Members);
    // Id and role must match on the same member; finding P2 and some chairman separately would not
    // prove the handover.
    for (const auto* m : *p2Club.Club->Members) p2Chairs |= m->PlayerId == p2.id && m->Role == ConstHelper::Chairman;
    EXPECT_TRUE(p2Chairs);
}

}  // namespace
}  // namespace kestova
