// Directory and membership commands: the join's checks in order, the search's empty list first, the
// recommendation's order, the leave that ignores a late reply.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/ui/Text.h"
#include "framework/ConstHelper.h"
#include "framework/LocalizationHelper.h"
#include "meta/LoadingScene.h"
#include "social/inbox/InboxScene.h"
#include "economy/BoosterHelper.h"
#include "framework/MySceneManager.h"
#include "protocol/BaseResponse.h"
#include "tests/clubs/ClubFixture.h"
#include "tests/support/ChildPath.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;

// Drives the club client's commands against a scripted test server and checks what the player
// would notice: toasts, raised lists, open popups and the kept club id. A test scripts the reply
// for a path first, then issues the command, then pumps until the request has arrived and its call
// is no longer running. After that a few more frames run before the toasts or club id are read.
// Commands that must be refused locally are checked by the path's arrival count staying at zero.
class ClubCommandsTest : public ClubFixture {
protected:
    // A call is identified by the team server and its command number, so this tells only whether
    // that command is in flight. It is also true before a request has started, which is why waits
    // pair it with an arrival count or another sign of progress.
    bool Idle(int command) {
        return !ApiHelper::Get().IsRunning(
            ApiHelper::CallIdentity(true, ApiHelper::Get().settings().TeamServer, command));
    }
    // Each target shares one id, so the cases differ only in the level, seats and privacy that the
    // join looks at.
    static CL::Club Target(std::int32_t minLevel, std::int32_t members, std::int32_t limit, bool isPrivate = false) {
        CL::Club club;
        club.ClubId = "target";
        club.MinLevel = minLevel;
        club.MemberCount = members;
        club.MemberLimit = limit;
        club.Private = isPrivate;
        return club;
    }
};

TEST_F(ClubCommandsTest, JoinChecksLevelThenSeatsBeforeAnythingIsSent) {
    struct Case {
        const char* name;
        CL::Club club;
        std::vector<std::string> toasts;
    };
    // The player is at level 10.
    const Case cases[] = {
        {"too low and full: only the level", Target(11, 30, 30), {"message_join_club_low_level"}},
        {"full", Target(5, 30, 30), {"message_club_full"}},
    };
    // The first case breaks both rules, level 11 against the player's 10 and 30 of 30 seats, and
    // must give one toast. That pins the order of the checks as well as their results.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts_.clear();
        Team().JoinClub(c.club);
        // The frames run before the count, so a request wrongly started by the join gets a chance
        // to go out and be noticed.
        world_.RunFrames(3);
        EXPECT_EQ(toasts_, c.toasts);
        EXPECT_EQ(Arrived("/container/club/405"), 0u);
    }

    // In no club the request goes out; a private club's success only tells the player it waits.
    CL::RequestResponse ok;
    // ErrorCode 1 is the success code in these replies.
    ok.ErrorCode = 1;
    server_.Script("/container/club/405", Reply::Bytes(Encoded(ok)));
    toasts_.clear();
    Team().JoinClub(Target(5, 3, 30, true));
    // Both halves are needed: Idle alone could hold before the request starts, and an arrival
    // alone would not show that the reply was handled.
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/405") == 1 && Idle(405); }));
    world_.RunFrames(3);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"message_club_request_success"}));

    // A full club answered by the service, and no reply at all.
    CL::RequestResponse full;
    full.ErrorCode = ServerTeamHelper::kClubIsFull;
    // The first pair is a refusal the service spells out, the second a connection closed without a
    // reply. They lead to different toasts, so the client has to tell them apart.
    for (const auto& [reply, toast] : {std::pair{Reply::Bytes(Encoded(full)), "message_club_full"},
                                       std::pair{Reply::Close(), "message_club_check_web"}}) {
        SCOPED_TRACE(toast);
        server_.Script("/container/club/405", reply);
        toasts_.clear();
        // Earlier joins already counted on this path, so the wait looks for growth beyond the
        // present count and not for a fixed number.
        const size_t before = Arrived("/container/club/405");
        Team().JoinClub(Target(5, 3, 30));
        ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/405") > before && Idle(405); }));
        world_.RunFrames(3);
        EXPECT_EQ(toasts_, (std::vector<std::string>{toast}));
    }
}

TEST_F(ClubCommandsTest, SearchRaisesTheEmptyListFirstAndRecommendationsComeByRank) {
    std::vector<std::size_t> sizes;
    auto sub = Team().onSearchChanged.Subscribe([&](const std::vector<CL::Club>& clubs) { sizes.push_back(clubs.size()); });
    CL::SearchClubResponse found;
    found.ErrorCode = 1;
    found.Clubs = ListOf(std::vector<CL::Club>{Target(1, 1, 30), Target(1, 2, 30)});
    // The delay keeps the first search in flight while the second one is issued.
    server_.Script("/container/club/426", Reply::Slow(std::chrono::milliseconds(150), Encoded(found)));
    Team().Search("kes");
    Team().Search("kest");  // dropped while the first is in flight, but still clears the list
    // No frame has run yet, so both zeros come from the calls themselves and not from a reply. The
    // reply adds the third entry, with two clubs, and the single arrival proves the second search
    // was never sent.
    EXPECT_EQ(sizes, (std::vector<std::size_t>{0, 0}));
    ASSERT_TRUE(PumpUntil([&] { return Idle(426) && sizes.size() == 3; }));
    EXPECT_EQ(sizes.back(), 2u);
    EXPECT_EQ(Arrived("/container/club/426"), 1u);

    std::vector<std::int32_t> ranks;
    auto sub2 = Team().onRandomChanged.Subscribe([&](const std::vector<CL::Club>& clubs) {
        // Rank and reply order are folded into one number: rank 3 sent first gives 31, and rank -1
        // sent fourth gives -10 + 4 = -6.
        for (const auto& c : clubs) ranks.push_back(c.Rank * 10 + c.MemberCount);
    });
    CL::RecommendClubResponse recommended;
    recommended.ErrorCode = 1;
    std::vector<CL::Club> clubs;
    // The member count doubles as the position in the reply. The two clubs of rank 0, at positions
    // 2 and 5, show whether the sort keeps equal ranks in order.
    for (auto [rank, order] : {std::pair{3, 1}, {0, 2}, {1, 3}, {-1, 4}, {0, 5}}) {
        CL::Club c = Target(1, order, 30);
        c.Rank = rank;
        clubs.push_back(c);
    }
    recommended.Clubs = ListOf(clubs);
    server_.Script("/container/club/423", Reply::Bytes(Encoded(recommended)));
    Team().RandomTeam(10);
    ASSERT_TRUE(PumpUntil([&] { return Idle(423) && !ranks.empty(); }));
    EXPECT_EQ(ranks, (std::vector<std::int32_t>{-6, 2, 5, 13, 31})) << "by rank, equal ranks in reply order";

    // An empty first argument must stop the command before it reaches the server.
    Team().Contribute("", 12);
    world_.RunFrames(3);
    EXPECT_EQ(Arrived("/container/club/420"), 0u);
}

TEST_F(ClubCommandsTest, ALeaveAnsweredAfterTheTimeLimitChangesNothing) {
    KeepClub("c1", {MemberOf(Me(), ConstHelper::Member)});
    Zandrell::ProtoData::BaseResponse ok;
    ok.ErrorCode = 1;
    // This delay is real time, while the wait further down is stepped on the world's clock. The
    // loading limit must run out before this reply lands, or the leave would count as answered in
    // time.
    server_.Script("/container/club/409", Reply::Slow(std::chrono::milliseconds(300), Encoded(ok)));
    // The loading popup with the text line it fills.
    PrefabSource::Install([](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
        // Names are still recorded as in the fixture's own maker, but no Root child is made here.
        // The loading template alone gets a text component, at the path its screen looks up.
        OpenedTemplates().push_back(name);
        engine::World& world = *engine::World::Current();
        engine::GameObject& go = world.CreateObject(name, parent);
        go.AddComponent<SceneCanvas>();
        if (name == ClubHooks::kLoadingScene)
            testing::ChildAt(world, go, LoadingScene::kMessage).AddComponent<engine::ui::Text>();
        return &go;
    });
    Team().LeaveClub("c1");
    EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), 1);
    auto* loading = world_.world().FindFirst<LoadingScene>();
    ASSERT_NE(loading, nullptr);
    auto* message = loading->transform().Find(LoadingScene::kMessage);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->gameObject().GetComponent<engine::ui::Text>()->text(),
              LocalizationHelper::Get("NormalRegions")->GetString("loading_server_message"))
        << "the popup shows what the club client waits for";
    world_.RunSeconds(ServerTeamHelper::kLoadingLimitSeconds + 1);  // the fixed-step clock passes the limit
    EXPECT_EQ(OpenOf(ClubHooks::kLoadingScene), 0);
    // The late reply must really have come in before the club id is checked; without this wait the
    // check would pass merely because nothing had arrived.
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/409") == 1 && Idle(409); }));
    world_.RunFrames(3);
    EXPECT_EQ(Team().GetClubId(), "c1") << "the late reply is ignored";
    EXPECT_TRUE(toasts_.empty());

    // Answered in time: the reset runs.
    server_.Script("/container/club/409", Reply::Bytes(Encoded(ok)));
    Team().LeaveClub("c1");
    // The count is 2 because the timed-out leave also reached the server.
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/409") == 2 && Idle(409); }));
    world_.RunFrames(3);
    EXPECT_EQ(Team().GetClubId(), "");
}

// The received-items box of a collect must not open over the inbox it was pressed in.
TEST_F(ClubCommandsTest, CollectingClubLivesClosesTheInboxFirst) {
    // A saved reward of 2 and a stock of 3 lives add up to 5, exactly the configured maximum, so
    // the whole reward can be taken at once.
    Saved().SetGroupValue("Club_Help", "Numbers", nlohmann::json::array({{{"HelpId", "h9"}, {"RewardCount", 2}}}));
    Saved().SetGroup2Value("pack", "booster_life", "index", 3);
    // The inbox has to be open before the collect, otherwise its absence afterwards would prove
    // nothing.
    ASSERT_NE(MySceneManager::GetDefault().Popup<InboxScene>(InboxScene::kPrefab), nullptr);
    Team().CollectHelpReward("h9");
    world_.RunSeconds(1);
    EXPECT_EQ(world_.world().FindFirst<InboxScene>(), nullptr);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_life"), 5);
}

}  // namespace
}  // namespace kestova
