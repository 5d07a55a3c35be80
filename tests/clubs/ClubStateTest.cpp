// The club client's kept state, queries, error-code reactions and screen routing.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ClubWiring.h"
#include "framework/ConstHelper.h"
#include "tests/clubs/ClubFixture.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;

// Checks the club client against scripted replies, without a real club service. Most tests script
// the answer to 411, start a download directly or through the club button, pump until the request
// has arrived and the call is idle, then compare the kept club, the saved club id, the raised
// events and the open screens. The kept club and the scene stacks outlive a table row, so loops
// that reuse them reset what the next row depends on.
class ClubStateTest : public ClubFixture {
protected:
    // An empty clubId leaves Club unset, which is how a reply says the player has no club.
    // Otherwise the club has one member, `me`, as chairman. Code 1 is success; another code with a
    // filled club lets a test show that the club in a refused reply is ignored.
    static std::string MyClubReply(const std::string& clubId, const std::string& me, std::int32_t code = 1) {
        CL::MyClubResponse reply;
        reply.ErrorCode = code;
        if (!clubId.empty()) {
            CL::Club club;
            club.ClubId = clubId;
            club.MemberCount = 1;
            club.Members = ListOf(std::vector<CL::Member>{MemberOf(me, ConstHelper::Chairman)});
            reply.Club = club;
        }
        return Encoded(reply);
    }
    void CloseAll() {
        world_.RunFrames(2);
        // The inner loop does not step the world, so it ends because Close lowers SceneCount at
        // once. The second that follows gives the closed scenes time to finish before a test
        // counts screens again.
        for (auto* stack : {&MySceneManager::GetDefault(), &MySceneManager::GetFront()})
            while (stack->SceneCount() > 0) stack->Close();
        world_.RunSeconds(1);
    }
    bool Idle(int command) {
        return !ApiHelper::Get().IsRunning(
            ApiHelper::CallIdentity(true, ApiHelper::Get().settings().TeamServer, command));
    }
};

TEST_F(ClubStateTest, QueriesAnswerForTheKeptClubAndAsNoClubWithoutOne) {
    auto& team = Team();
    EXPECT_EQ(team.GetClubId(), "");
    EXPECT_FALSE(team.IsChairman());
    EXPECT_EQ(team.MemberCount(), 0);
    EXPECT_EQ(team.RankInClub(), 0);
    EXPECT_FALSE(team.IsMyTeam(nullptr));
    EXPECT_FALSE(team.IsMyTeam(""));
    // No badge and an unknown badge both fall back to the first icon.
    EXPECT_EQ(ServerTeamHelper::GetAvatar(std::nullopt), "club_icon_1.png");
    EXPECT_EQ(ServerTeamHelper::GetAvatar("no_such_badge"), "club_icon_1.png");

    struct Case {
        const char* name;
        std::vector<CL::Member> members;
        bool chairman;
        // Zero-based position in the member list. A player missing from the list also gets 0, so 0
        // alone does not prove first place.
        int rank;
    };
    const std::string me = Me();
    const Case cases[] = {
        {"first and chairman", {MemberOf(me, 1), MemberOf("b", 3)}, true, 0},
        {"third, a member", {MemberOf("a", 1), MemberOf("b", 3), MemberOf(me, 3)}, false, 2},
        {"missing from the list", {MemberOf("a", 1)}, false, 0},
        {"another player is chairman", {MemberOf("a", 1), MemberOf(me, 2)}, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count of 17 differs from the list lengths of one to three, so a MemberCount taken
        // from the list would fail here.
        KeepClub("c1", c.members, 17);
        EXPECT_EQ(team.GetClubId(), "c1");
        EXPECT_EQ(team.IsChairman(), c.chairman);
        EXPECT_EQ(team.RankInClub(), c.rank);
        EXPECT_EQ(team.MemberCount(), 17) << "the service's count, not the list's length";
        EXPECT_TRUE(team.IsMyTeam("c1"));
        EXPECT_FALSE(team.IsMyTeam("c2"));
    }
    // A reply without a club counts as no club.
    team.SetClubResponse(CL::MyClubResponse{});
    EXPECT_EQ(team.GetClubId(), "");
    EXPECT_EQ(team.MemberCount(), 0);
    EXPECT_TRUE(ServerTeamHelper::IsMySelf(me));
    // The trailing space shows that ids are compared exactly, without trimming.
    EXPECT_FALSE(ServerTeamHelper::IsMySelf(me + " "));
}

// Puts codes to both reactions, including codes that belong to the other one. Code 10006 drops the
// club and shows a toast in the not-in-club reaction but does nothing in the full reaction, and
// 10002 behaves the other way round, except that a full club never drops the kept one. Codes 0,
// 400, 403 and 500 share one toast in the full reaction, while 0 is ignored by the not-in-club
// one.
TEST_F(ClubStateTest, ErrorCodesReactOnlyToTheirOwnTable) {
    struct Case {
        const char* name;
        bool notInClub;  // which reaction is asked
        std::int32_t code;
        std::vector<std::string> toasts;
        bool dropsClub;
    };
    const Case cases[] = {
        {"not in club", true, 10006, {"message_no_in_club"}, true},
        {"full, to the not-in-club reaction", true, 10002, {}, false},
        {"success, to the not-in-club reaction", true, 1, {}, false},
        {"no reply, to the not-in-club reaction", true, 0, {}, false},
        {"no reply", false, 0, {"message_club_check_web"}, false},
        {"network", false, 400, {"message_club_check_web"}, false},
        {"unavailable", false, 403, {"message_club_check_web"}, false},
        {"internal", false, 500, {"message_club_check_web"}, false},
        {"full", false, 10002, {"message_club_full"}, false},
        {"not in club, to the full reaction", false, 10006, {}, false},
        {"success", false, 1, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Kept anew for each row, because a row that drops the club would leave the next one
        // nothing to lose.
        KeepClub("c1", {MemberOf(Me(), 1)});
        Saved().SetValue(ServerTeamHelper::kClubIdKey, "c1");
        // The toast list grows across rows, so it is emptied just before the reaction whose toasts
        // are compared.
        toasts_.clear();
        if (c.notInClub) Team().ErrorCodeNotInClub(c.code);
        else Team().ErrorCodeClubIsFull(c.code);
        EXPECT_EQ(toasts_, c.toasts);
        EXPECT_EQ(Team().GetClubId().empty(), c.dropsClub);
        EXPECT_EQ(Saved().GetValue(ServerTeamHelper::kClubIdKey, Json()), "c1") << "only a download writes it";
        // Screens opened by a reaction must not be carried into the next row.
        CloseAll();
    }
}

TEST_F(ClubStateTest, ADownloadReplacesTheStateRaisesBothEventsAndSavesTheClubId) {
    std::vector<std::string> events;
    auto a = Team().onSelfTeamChanged.Subscribe([&] { events.push_back("self"); });
    auto b = Team().onMessageChanged.Subscribe([&] { events.push_back("message"); });
    struct Case {
        const char* name;
        Reply reply;
        std::vector<std::string> events;
        std::string clubId;
    };
    // The order of the rows matters. The first keeps c7 and the second clears it, so the three
    // failing rows expect an empty id because that is the state they inherit, not because they
    // clear it.
    const Case cases[] = {
        {"a club", Reply::Bytes(MyClubReply("c7", Me())), {"self", "message"}, "c7"},
        {"no club", Reply::Bytes(MyClubReply("", Me())), {"self", "message"}, ""},
        {"refused: nothing changes", Reply::Bytes(MyClubReply("c9", Me(), 3)), {}, ""},
        {"undecodable: nothing changes", Reply::Bytes("\x07garbage"), {}, ""},
        {"broken transfer", Reply::Status(502), {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // A fresh marker for each row. A successful download overwrites it, with c7 or with an
        // empty id, and a failed one has to leave it as "before".
        Saved().SetValue(ServerTeamHelper::kClubIdKey, "before");
        server_.Script(k411, c.reply);
        const size_t sent = Arrived(k411);
        Team().DownloadMyTeam();
        // Idle alone could hold before the request has started, so the wait also needs one more
        // arrival than was counted before the download.
        ASSERT_TRUE(PumpUntil([&] { return Arrived(k411) > sent && Idle(411); }));
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(Team().GetClubId(), c.clubId);
        EXPECT_EQ(Saved().GetValue(ServerTeamHelper::kClubIdKey, Json()), c.events.empty() ? "before" : c.clubId);
    }
}

// Walks the routes of the club button. Level 4 leads to the tip even for a club member, level 5
// with a kept club opens the club screen directly, and level 5 without one shows the loading popup
// while a download decides between the club screen and the tip. A failed download opens nothing
// and leaves the popup to its time limit.
TEST_F(ClubStateTest, TheClubButtonRoutesByLevelClubAndReply) {
    struct Case {
        const char* name;
        int level;
        bool inClub;
        std::optional<Reply> reply;  // the download's answer, when one is made
        const char* opens;           // the screen left on the default stack
        bool loadingStays;
    };
    const Case cases[] = {
        {"below the club level", 4, true, std::nullopt, ServerTeamHelper::kTipScene, false},
        {"in a club", 5, true, std::nullopt, ClubHooks::kClubScene, false},
        {"no club: the reply brings one", 5, false, Reply::Bytes(MyClubReply("c1", "")),
         ClubHooks::kClubScene, false},
        {"no club: the reply has none", 5, false, Reply::Bytes(MyClubReply("", "")),
         ServerTeamHelper::kTipScene, false},
        {"no club: the download fails", 5, false, Reply::Bytes(MyClubReply("c1", "", 500)), nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CloseAll();
        // Forgets the club that an earlier row kept or downloaded, since a leftover club would
        // send a "no club" row straight to the club screen.
        Team().SetClubResponse(std::nullopt);
        KestovaHelper2::SetLastPlayLevel(c.level);
        if (c.inClub) KeepClub("c0", {MemberOf(Me(), 1)});
        if (c.reply) server_.Script(k411, *c.reply);
        const size_t sent = Arrived(k411);
        // Read before the button is pressed, as the start from which the popup's time limit is
        // measured below.
        const double shownAt = world_.world().time().time;
        Team().ShowTeamScene();
        if (c.reply) {
            EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), 1);
            ASSERT_TRUE(PumpUntil([&] { return Arrived(k411) > sent && Idle(411); }));
        }
        world_.RunFrames(3);
        // Rows without a scripted reply must not have asked the server at all.
        EXPECT_EQ(Arrived(k411), sent + (c.reply ? 1 : 0));
        EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), c.loadingStays ? 1 : 0);
        if (c.opens) {
            EXPECT_EQ(OpenOf(c.opens), 1);
        }
        EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), c.opens ? 1 : 0);
        if (c.loadingStays) {
            // The fixed-step clock: still open just before the limit, closed after it, and nothing follows.
            // Waiting for the reply stepped the world too, as long as the machine took to answer.
            const double waited = world_.world().time().time - shownAt;
            // Subtracting the time already waited puts the clock one second before the limit. If
            // the reply took 2 seconds, this runs the limit minus 3, and the 2 seconds run next
            // end one second past the limit.
            world_.RunSeconds(ServerTeamHelper::kLoadingLimitSeconds - 1 - waited);
            EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), 1);
            world_.RunSeconds(2);
            EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), 0);
            // A good reply after the popup has closed: it would open the club screen if the
            // button's waiter were still listening. The failed download already counted once,
            // hence the wait for more than sent + 1.
            server_.Script(k411, Reply::Bytes(MyClubReply("c1", "")));
            Team().DownloadMyTeam();
            ASSERT_TRUE(PumpUntil([&] { return Arrived(k411) > sent + 1 && Idle(411); }));
            world_.RunFrames(3);
            EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0) << "a waiter whose popup closed does nothing";
        }
    }
}

TEST_F(ClubStateTest, AClubButtonWhileADownloadIsInFlightWaitsForThatReply) {
    // The delay keeps the first call running while the button is pressed, so the button's own
    // download meets one already in flight.
    server_.Script(k411, Reply::Slow(std::chrono::milliseconds(300), MyClubReply("c3", Me())));
    Team().DownloadMyTeam();  // as the inbox does when it opens
    Team().ShowTeamScene();
    EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), 1);
    // Waiting for the club id as well as for idle proves that the reply was taken in, not just
    // that the call ended.
    ASSERT_TRUE(PumpUntil([&] { return Idle(411) && Team().GetClubId() == "c3"; }));
    world_.RunFrames(3);
    EXPECT_EQ(Arrived(k411), 1u) << "the club button's own download was dropped";
    EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), 0);
    EXPECT_EQ(OpenOf(ClubHooks::kClubScene), 1);

    // The waiter acted once: a later download opens nothing more.
    server_.Script(k411, Reply::Bytes(MyClubReply("c3", Me())));
    Team().DownloadMyTeam();
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k411) == 2 && Idle(411); }));
    world_.RunFrames(3);
    EXPECT_EQ(OpenOf(ClubHooks::kClubScene), 1);
}

// Closing the popup cancels the opening of a screen, not the download: the late reply still
// replaces the kept club with c3, yet the default stack stays empty.
TEST_F(ClubStateTest, TheBackKeyClosesTheLoadingPopupAndTheLateReplyOpensNothing) {
    server_.Script(k411, Reply::Slow(std::chrono::milliseconds(200), MyClubReply("c3", Me())));
    Team().ShowTeamScene();
    BaseScene* loading = MySceneManager::GetFront().GetTopScene();
    // OnEscClick is called directly below, so it has to be set; calling an empty handler would
    // break the test instead of failing it.
    ASSERT_TRUE(loading && loading->OnEscClick);
    loading->OnEscClick();
    world_.RunFrames(2);
    EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), 0);
    ASSERT_TRUE(PumpUntil([&] { return Idle(411) && Team().GetClubId() == "c3"; }));
    world_.RunFrames(3);
    EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), 0);
}

// The list of asks (503) needs a club id, so it has to follow the first 411 reply. The slow reply
// leaves a gap in which the test can see that 503 has not been sent yet.
TEST_F(ClubStateTest, StartUpListsTheAsksOnceTheFirstDownloadBringsAClubAndTheLevelGoesToIt) {
    server_.Script(k411, Reply::Slow(std::chrono::milliseconds(100), MyClubReply("c5", Me())));
    Team().Initialize();
    world_.RunFrames(2);
    EXPECT_EQ(Arrived("/container/club/503"), 0u) << "no club is known yet";
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/503") == 1u; }));
    const auto sent = server_.ReceivedOn("/container/club/503")[0];
    const std::vector<std::uint8_t> bytes(sent.args.begin(), sent.args.end());
    auto request = Zandrell::ProtoData::ProtoDataUtility::Deserialize<CL::ListHelpRequest>(bytes);
    ASSERT_TRUE(request);
    // The id can only have come from the downloaded club, since no club was kept beforehand.
    EXPECT_EQ(request->ClubId, "c5");

    ConnectClubClient();
    KestovaHelper2::SetLastPlayLevel(11);
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/420") == 1u; }));
    const auto score = server_.ReceivedOn("/container/club/420")[0];
    auto contribute = Zandrell::ProtoData::ProtoDataUtility::Deserialize<CL::ContributeRequest>(
        std::vector<std::uint8_t>(score.args.begin(), score.args.end()));
    ASSERT_TRUE(contribute);
    EXPECT_EQ(contribute->ClubId, "c5");
    // The contributed score is the level itself, 11.
    EXPECT_EQ(contribute->Score, 11);
}

// Four scenes are open before the reset: the club screen, the search screen and two create
// screens. The reset closes one of each kind, which leaves one create screen, and then opens the
// tip popup.
TEST_F(ClubStateTest, TheResetClosesEachClubScreenKindOnceAndDropsTheState) {
    KeepClub("c1", {MemberOf(Me(), 1)});
    Saved().SetValue(ServerTeamHelper::kClubIdKey, "c1");
    auto& stack = MySceneManager::GetDefault();
    ClubHooks::Get().OpenScreen(ClubScreen::ClubScene);
    stack.Popup<ClubSearchScene>("Scenes/ClubSearchScene.prefab");
    stack.Popup<ClubCreateScene>("Scenes/ClubCreateScene.prefab");
    stack.Popup<ClubCreateScene>("Scenes/ClubCreateScene.prefab");
    world_.RunSeconds(1);
    ASSERT_EQ(stack.SceneCount(), 4);
    Team().JoinClubScene();
    world_.RunSeconds(1);
    EXPECT_EQ(Team().GetClubId(), "");
    // The kept club is gone but the saved id stays, as it does when an error code drops the club.
    EXPECT_EQ(Saved().GetValue(ServerTeamHelper::kClubIdKey, Json()), "c1");
    EXPECT_EQ(OpenOf(ClubHooks::kClubScene), 0);
    EXPECT_EQ(OpenOf("Scenes/ClubSearchScene.prefab"), 0);
    EXPECT_EQ(OpenOf("Scenes/ClubCreateScene.prefab"), 1) << "the first of each kind only";
    EXPECT_EQ(OpenOf(ServerTeamHelper::kTipScene), 1) << "the entry popup without a download";
    EXPECT_EQ(Arrived(k411), 0u);
}

}  // namespace
}  // namespace kestova
