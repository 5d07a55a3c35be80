// Club service over HTTP: rights, joins, chat and asks, races for seats and a restart on the same file.
#include <set>
#include <thread>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "protocol/BaseResponse.h"
#include "protocol/Club.h"
#include "tests/server/ServerTestSupport.h"
#include "tests/support/JsonText.h"

namespace kestova::server::test {
namespace {

namespace CL = PD::Club;
using PD::BaseResponse;
using PD::ServerError;

// Each test gets its own temporary folder and a server running on a database file in it. Players
// are clients that send numbered commands to "club"; a test checks the ErrorCode of each reply and
// then reads the state back through Mine, Latest or a list command. The steps of a test build on
// one another, so moving a call or a table row often changes which rule refuses it.
class Clubs : public ::testing::Test {
protected:
    // A Player is held by pointer so that its address stays fixed; the case tables and threads
    // below keep raw pointers or references to it. The id given here also serves as the player's
    // name.
    std::unique_ptr<Player> Make(const std::string& id) { return std::make_unique<Player>(server, id); }

    // Returns the new club's id, or an empty string when the reply carries none. A test that
    // expects a refusal passes code, since the return value does not tell why.
    std::string Create(Player& chair, const std::string& name, bool isPrivate = false, std::int32_t* code = nullptr) {
        CL::CreateRequest create;
        create.PlayerId = chair.id;
        create.PlayerName = chair.id;
        create.ClubName = name;
        create.ClubIcon = "club_icon_3";
        create.Private = isPrivate;
        create.Level = 5;
        auto reply = chair.Send<CL::CreateResponse>("club", 401, create);
        if (code) *code = reply.ErrorCode;
        return reply.ClubId.value_or("");
    }
    // None does not by itself mean membership: a private club also answers None but with role 4, a
    // request still waiting. Pass role where that difference matters.
    std::int32_t Join(Player& player, const std::string& clubId, std::int32_t level = 1, std::int32_t* role = nullptr) {
        CL::RequestRequest join;
        join.PlayerId = player.id;
        join.PlayerName = player.id;
        join.ClubId = clubId;
        join.Level = level;
        auto reply = player.Send<CL::RequestResponse>("club", 405, join);
        if (role) *role = reply.Role;
        return reply.ErrorCode;
    }
    // The usual way to read state back after a change. Club is unset for a player who is in no
    // club, while the same reply also carries invitations, waiting members and operations
    // addressed to the player.
    CL::MyClubResponse Mine(Player& player) {
        CL::MyClubRequest request;
        request.PlayerId = player.id;
        return player.Send<CL::MyClubResponse>("club", 411, request);
    }
    // The message id is chosen by the sender. Sending an id again answers None but adds no second
    // line, so each new line needs a fresh id.
    std::int32_t Chat(Player& player, const std::string& clubId, const std::string& text, const std::string& id) {
        CL::SendMessageToClubRequest send;
        send.PlayerId = player.id;
        send.ClubId = clubId;
        send.Content = text;
        send.MessageId = id;
        return player.Send<BaseResponse>("club", 416, send).ErrorCode;
    }
    // Returns lines strictly newer than after, so passing the Ticks of the last line seen
    // continues from there; 0 starts at the first line.
    CL::GetMessageResponse Latest(Player& player, const std::string& clubId, std::int64_t after = 0) {
        CL::GetLatestClubMessageRequest request;
        request.PlayerId = player.id;
        request.ClubId = clubId;
        request.LatestTicks = after;
        return player.Send<CL::GetMessageResponse>("club", 417, request);
    }

    // Declared before server because members are built in order and destroyed in reverse: the
    // folder exists when the server opens its file and outlives the server.
    TempFolder folder;
    Running server{folder.path / "backend.db"};
};

// Flattens a reply into strings that compare easily. A service line becomes its template and
// author, such as "#create:ann", and a chat line becomes its text; a reply without messages gives
// an empty list.
std::vector<std::string> Templates(const CL::GetMessageResponse& reply) {
    std::vector<std::string> out;
    if (reply.Messages)
        for (const auto* message : *reply.Messages)
            out.push_back(message->Template->empty() ? *message->Content : *message->Template + ":" + *message->Author->PlayerId);
    return out;
}

TEST_F(Clubs, CreateRules) {
    auto ann = Make("ann");
    struct Case {
        const char* what;
        std::string name;
        std::int32_t code;
    };
    // The accepted name has to come last, because from then on ann has a club and further creates
    // are refused for that reason. It is 36 characters as sent and 32 once trimmed, while 33 is
    // one over the limit.
    const Case cases[] = {
        {"empty", "   ", ServerError::InvalidParameter},
        {"33 characters", std::string(33, 'b'), ServerError::InvalidParameter},
        {"bad UTF-8", "Be\xFF", ServerError::InvalidParameter},
        {"trimmed to 32", "  " + std::string(32, 'b') + "  ", ServerError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t code = 0;
        Create(*ann, c.name, false, &code);
        EXPECT_EQ(code, c.code);
    }
    // The name itself is fine and unused, so this refusal comes from ann already having a club.
    std::int32_t code = 0;
    Create(*ann, "Another", false, &code);
    EXPECT_EQ(code, ServerError::AlreadyJoinedClub);
    auto bob = Make("bob");
    // Differs from ann's club only in case, and matches only because her name was stored without
    // its spaces. Bob has no club, so AlreadyJoinedClub cannot hide the name check.
    Create(*bob, std::string(32, 'B'), false, &code);
    EXPECT_EQ(code, ServerError::InvalidParameter) << "names are unique ignoring case";
    // Built by hand because Create always sends club_icon_3. Bob's earlier create was refused, so
    // he is still free to try.
    CL::CreateRequest badIcon;
    badIcon.PlayerId = "bob";
    badIcon.ClubName = "Bees";
    for (const std::string icon : {"club_icon_13", "club_icon_0", "../x"}) {
        badIcon.ClubIcon = icon;
        EXPECT_EQ(bob->Send<CL::CreateResponse>("club", 401, badIcon).ErrorCode, ServerError::InvalidParameter) << icon;
    }
    // Reads back what the creates left behind: the trimmed name, ann as sole member with role 1,
    // the chairman, and no club for bob after all his refusals.
    auto mine = Mine(*ann);
    ASSERT_TRUE(mine.Club);
    EXPECT_EQ(mine.Club->ClubName, std::string(32, 'b'));
    ASSERT_EQ(mine.Club->Members->Count(), 1u);
    EXPECT_EQ(mine.Club->Members->InternalData[0].Role, 1);
    EXPECT_FALSE(Mine(*bob).Club);
}

TEST_F(Clubs, RightsOfRolesAndTargets) {
    auto chair = Make("chair");
    auto vice = Make("vice");
    auto member = Make("member");
    auto outsider = Make("outsider");
    const std::string club = Create(*chair, "Bees");
    ASSERT_EQ(Join(*vice, club), ServerError::None);
    ASSERT_EQ(Join(*member, club), ServerError::None);
    CL::AssignRequest assign;
    assign.PlayerId = "chair";
    assign.TargetId = "vice";
    assign.Role = 2;
    // The table below relies on vice holding role 2, so a failure here ends the test.
    ASSERT_EQ(chair->Send<BaseResponse>("club", 403, assign).ErrorCode, ServerError::None);

    struct Case {
        const char* what;
        Player* who;
        std::string target;
        int command;
        std::int32_t code;
    };
    // The successful removal is the last row, since the rows before it need "member" still in the
    // club. Had he gone earlier, the transfer and assign rows would no longer test the rights of
    // the vice against a fellow member.
    const Case cases[] = {
        {"a member may not remove", member.get(), "vice", 408, ServerError::NoPermission},
        {"nobody removes the chairman", vice.get(), "chair", 408, ServerError::NoPermission},
        {"nobody removes oneself", vice.get(), "vice", 408, ServerError::NoPermission},
        {"an outsider is not in the club", outsider.get(), "member", 408, ServerError::NotInClub},
        {"a target outside the club", vice.get(), "outsider", 408, ServerError::NoPermission},
        {"only the chairman transfers", vice.get(), "member", 427, ServerError::NoPermission},
        {"no transfer to oneself", chair.get(), "chair", 427, ServerError::NoPermission},
        {"only the chairman assigns", vice.get(), "member", 403, ServerError::NoPermission},
        {"the vice removes a member", vice.get(), "member", 408, ServerError::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::int32_t code = 0;
        // The three commands take different requests: a transfer names its target SuccessorId, and
        // an assign carries no club id.
        if (c.command == 408) {
            CL::RemoveRequest request;
            request.PlayerId = c.who->id;
            request.TargetId = c.target;
            request.ClubId = club;
            code = c.who->Send<BaseResponse>("club", 408, request).ErrorCode;
        } else if (c.command == 427) {
            CL::TransferRequest request;
            request.PlayerId = c.who->id;
            request.SuccessorId = c.target;
            request.ClubId = club;
            code = c.who->Send<BaseResponse>("club", 427, request).ErrorCode;
        } else {
            CL::AssignRequest request;
            request.PlayerId = c.who->id;
            request.TargetId = c.target;
            request.Role = 2;
            code = c.who->Send<BaseResponse>("club", 403, request).ErrorCode;
        }
        EXPECT_EQ(code, c.code);
    }
    // The chairman is the sender here, so it is the role that is refused, not his rights. Role 1
    // changes hands by a transfer or when the chairman leaves, not by an assign.
    assign.Role = 1;
    EXPECT_EQ(chair->Send<BaseResponse>("club", 403, assign).ErrorCode, ServerError::InvalidParameter);
    // The last table row removed "member", hence NotInClub. The same request with only the player
    // changed then succeeds, which shows that a vice may modify the club.
    CL::ModifyRequest modify;
    modify.PlayerId = "member";
    modify.ClubIcon = "club_icon_1";
    EXPECT_EQ(member->Send<BaseResponse>("club", 402, modify).ErrorCode, ServerError::NotInClub);
    modify.PlayerId = "vice";
    EXPECT_EQ(vice->Send<BaseResponse>("club", 402, modify).ErrorCode, ServerError::None);

    // The removed player is told once: reading the operation clears it.
    auto told = Mine(*member);
    // Asserted before indexing, as the entry is read right after. Operation 2 tells of a removal;
    // an approval arrives as 3 in the next test.
    ASSERT_EQ(told.ClubOperationsToMe->Count(), 1u);
    EXPECT_EQ(told.ClubOperationsToMe->InternalData[0].Operation, 2);
    CL::ReadOperationRequest read;
    read.PlayerId = "member";
    read.ClubId = club;
    // The operation id is known only from the reply, so a client has to fetch its operations
    // before it can mark one as read.
    read.OperationId = told.ClubOperationsToMe->InternalData[0].OperationId;
    EXPECT_EQ(member->Send<BaseResponse>("club", 421, read).ErrorCode, ServerError::None);
    EXPECT_EQ(Mine(*member).ClubOperationsToMe->Count(), 0u);

    // Unknown clubs answer 10001 wherever a club is named.
    CL::LeaveRequest leave;
    // The chairman does have a club, yet the unknown id he names decides the answer.
    leave.PlayerId = "chair";
    leave.ClubId = "no-such-club";
    EXPECT_EQ(chair->Send<BaseResponse>("club", 409, leave).ErrorCode, ServerError::ClubNotFound);
    EXPECT_EQ(Join(*outsider, "no-such-club"), ServerError::ClubNotFound);
}

// Follows one private club from a request through approval and invitation to its deletion; every
// step needs the membership left by the one before.
TEST_F(Clubs, PrivateClubsInvitationsAndLeaving) {
    auto chair = Make("chair");
    auto asker = Make("asker");
    auto guest = Make("guest");
    const std::string club = Create(*chair, "Quiet", true);
    std::int32_t role = 0;
    // The request is taken but only waits: role 4 is no membership, so the asker's own view shows
    // no club while the chairman sees him among the temporary members.
    EXPECT_EQ(Join(*asker, club, 1, &role), ServerError::None);
    EXPECT_EQ(role, 4);
    EXPECT_FALSE(Mine(*asker).Club);
    ASSERT_EQ(Mine(*chair).TemporaryMembers->Count(), 1u);
    // Guest has not asked to join, so there is nothing to approve and the answer is NoPermission.
    // Changing only the target to the waiting asker makes the same request succeed.
    CL::ApproveRequest approve;
    approve.PlayerId = "chair";
    approve.TargetId = "guest";
    approve.Approve = true;
    EXPECT_EQ(chair->Send<BaseResponse>("club", 419, approve).ErrorCode, ServerError::NoPermission);
    approve.TargetId = "asker";
    EXPECT_EQ(chair->Send<BaseResponse>("club", 419, approve).ErrorCode, ServerError::None);
    auto joined = Mine(*asker);
    ASSERT_TRUE(joined.Club);
    // Operation 3 tells the asker of his approval. Using at(0) makes an empty list throw instead
    // of being read past its end.
    EXPECT_EQ(joined.ClubOperationsToMe->InternalData.at(0).Operation, 3);

    // Sent once before any invitation exists and again after it, so the invitation is the only
    // thing that changes the answer.
    CL::AcceptRequest accept;
    accept.PlayerId = "guest";
    accept.ClubId = club;
    EXPECT_EQ(guest->Send<CL::RequestResponse>("club", 406, accept).ErrorCode, ServerError::InvitationNotFound);
    // The inviter is an ordinary member, not the chairman. His invitation still lets guest in with
    // role 3 at once, without the wait that a request to a private club brings.
    CL::InviteRequest invite;
    invite.PlayerId = "asker";
    invite.TargetId = "guest";
    EXPECT_EQ(asker->Send<BaseResponse>("club", 404, invite).ErrorCode, ServerError::None);
    EXPECT_EQ(Mine(*guest).Invitations->Count(), 1u);
    auto accepted = guest->Send<CL::RequestResponse>("club", 406, accept);
    EXPECT_EQ(accepted.ErrorCode, ServerError::None);
    EXPECT_EQ(accepted.Role, 3);
    EXPECT_EQ(Join(*guest, club), ServerError::AlreadyJoinedClub);

    // The chairman leaves: the longest-serving member takes over (no vice); the last leave deletes the club.
    CL::LeaveRequest leave;
    leave.PlayerId = "chair";
    leave.ClubId = club;
    EXPECT_EQ(chair->Send<BaseResponse>("club", 409, leave).ErrorCode, ServerError::None);
    auto after = Mine(*asker);
    // Looks the successor up by id, so the order of the member list does not matter. Asker was
    // approved before guest accepted, which makes him the longest-serving.
    for (const auto* m : *after.Club->Members) {
        if (*m->PlayerId == "asker") {
            EXPECT_EQ(m->Role, 1);
        }
    }
    // Asker, now chairman, leaves first and guest takes the last leave. Only PlayerId changes,
    // since leave still names the same club.
    for (Player* p : {asker.get(), guest.get()}) {
        leave.PlayerId = p->id;
        EXPECT_EQ(p->Send<BaseResponse>("club", 409, leave).ErrorCode, ServerError::None);
    }
    CL::ClubInfoRequest info;
    info.PlayerId = "guest";
    info.ClubId = club;
    EXPECT_EQ(guest->Send<CL::ClubInfoResponse>("club", 412, info).ErrorCode, ServerError::ClubNotFound);
}

TEST_F(Clubs, ChatRulesAndServiceLines) {
    auto ann = Make("ann");
    auto bob = Make("bob");
    auto eve = Make("eve");
    const std::string club = Create(*ann, "Bees");
    Join(*bob, club);
    struct Case {
        const char* what;
        Player* who;
        std::string text;
        std::string id;
        std::int32_t code;
    };
    // The repeat of m1 has to follow the first, and the list read below shows "hello" just once.
    // 500 and 501 characters sit on either side of the limit, and "\xE2\x82" is a three-byte UTF-8
    // character cut short after two bytes.
    const Case cases[] = {
        {"a line", ann.get(), "hello", "m1", ServerError::None},
        {"the same id again", ann.get(), "hello", "m1", ServerError::None},
        {"empty", ann.get(), "", "m2", ServerError::InvalidParameter},
        {"501 characters", ann.get(), std::string(501, 'x'), "m3", ServerError::InvalidParameter},
        {"500 characters", bob.get(), std::string(500, 'x'), "m4", ServerError::None},
        {"no id", ann.get(), "hi", "", ServerError::InvalidParameter},
        {"bad UTF-8", ann.get(), "\xE2\x82", "m5", ServerError::InvalidParameter},
        {"not a member", eve.get(), "hi", "m6", ServerError::NotInClub},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Chat(*c.who, club, c.text, c.id), c.code);
    }
    auto all = Latest(*ann, club);
    // Creating and joining each wrote a service line ahead of the chat. Of the eight sends only
    // two added a line: the repeat was folded into the first and the others were refused.
    EXPECT_EQ(Templates(all), (std::vector<std::string>{"#create:ann", "#joined:bob", "hello", std::string(500, 'x')}));
    // Times must rise strictly, because clients page by them: of two lines with equal Ticks, one
    // could be skipped at a page boundary.
    std::int64_t last = 0;
    for (const auto* m : *all.Messages) {
        EXPECT_GT(m->Ticks, last);
        last = m->Ticks;
    }
    // Index 1 is bob's joined line. It is left out itself, so two of the four lines remain.
    EXPECT_EQ(Latest(*ann, club, all.Messages->InternalData[1].Ticks).Messages->Count(), 2u);
    EXPECT_EQ(Latest(*eve, club).ErrorCode, ServerError::NotInClub);
}

TEST_F(Clubs, AsksForLives) {
    auto ann = Make("ann");
    auto bob = Make("bob");
    auto cat = Make("cat");
    const std::string club = Create(*ann, "Bees");
    Join(*bob, club);
    Join(*cat, club);
    CL::AskForHelpRequest ask;
    ask.PlayerId = "ann";
    ask.ClubId = club;
    // One give fills this ask, which lets the table reach the full state with a single helper. The
    // time-out is in seconds and is passed below by moving the clock.
    ask.RequiredCount = 1;
    ask.Timeout = 60;
    ASSERT_EQ(ann->Send<BaseResponse>("club", 501, ask).ErrorCode, ServerError::None);
    EXPECT_EQ(ann->Send<BaseResponse>("club", 501, ask).ErrorCode, ServerError::NoPermission) << "one open ask";
    CL::ListHelpRequest list;
    list.PlayerId = "bob";
    list.ClubId = club;
    auto asks = bob->Send<CL::ListHelpResponse>("club", 503, list);
    ASSERT_EQ(asks.HelpList->Count(), 1u);
    CL::GiveHelpRequest give;
    give.ClubId = club;
    give.TargetHelpId = asks.HelpList->InternalData[0].HelpId;
    struct Case {
        const char* what;
        Player* who;
        std::int32_t code;
    };
    // Ann tries first, while the ask is still open, so her refusal is about helping herself and
    // not about a full ask. Bob's give then fills it for the rows after.
    const Case gives[] = {
        {"to oneself", ann.get(), ServerError::NoPermission},
        {"a give", bob.get(), ServerError::None},
        {"twice", bob.get(), ServerError::NoPermission},
        {"to a full ask", cat.get(), ServerError::NoPermission},
    };
    for (const Case& c : gives) {
        SCOPED_TRACE(c.what);
        give.PlayerId = c.who->id;
        EXPECT_EQ(c.who->Send<BaseResponse>("club", 502, give).ErrorCode, c.code);
    }
    // A full ask stays listed past its time-out until its asker has seen it.
    server.ticks += 61 * kSecond;
    EXPECT_EQ(bob->Send<CL::ListHelpResponse>("club", 503, list).HelpList->Count(), 1u);
    list.PlayerId = "ann";
    auto own = ann->Send<CL::ListHelpResponse>("club", 503, list);
    ASSERT_EQ(own.HelpList->Count(), 1u);
    EXPECT_EQ(own.HelpList->InternalData[0].ResponseCount, 1);
    // Helper is a JSON text inside the reply, so it is parsed before its entries can be checked.
    const auto givers = testing::ParseJson(*own.HelpList->InternalData[0].Helper);
    ASSERT_TRUE(givers.is_array());
    ASSERT_EQ(givers.size(), 1u);
    EXPECT_EQ(givers[0]["PlayerId"], "bob");
    EXPECT_TRUE(givers[0].contains("PlayerName") && givers[0].contains("Avatar")) << givers;
    // The listing just before counted as ann seeing her full ask, so it is gone now. That also
    // frees her to open a new one, which the next line checks.
    EXPECT_EQ(ann->Send<CL::ListHelpResponse>("club", 503, list).HelpList->Count(), 0u);
    EXPECT_EQ(ann->Send<BaseResponse>("club", 501, ask).ErrorCode, ServerError::None);
}

TEST_F(Clubs, ScoresPastTheShippedLevelsAreRefused) {
    auto chair = Make("chair");
    const std::string club = Create(*chair, "Scores");
    // The shipped bundles end at level 40; a player past it is on 41.
    struct Case {
        std::int32_t score;
        std::int32_t code;
        std::int32_t stored;
    };
    // The rows share one member, so the stored value carries over: -3 is kept as 0, 41 is the
    // highest accepted, and both larger scores are refused and leave 41 in place.
    const Case cases[] = {{-3, ServerError::None, 0}, {41, ServerError::None, 41}, {42, ServerError::Cheating, 41},
                          {2'000'000'000, ServerError::Cheating, 41}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.score);
        CL::ContributeRequest contribute;
        contribute.PlayerId = "chair";
        contribute.ClubId = club;
        contribute.Score = c.score;
        EXPECT_EQ(chair->Send<BaseResponse>("club", 420, contribute).ErrorCode, c.code);
        auto mine = Mine(*chair);
        // Guards the index on the next line, testing each part before the one that depends on it.
        ASSERT_TRUE(mine.Club && mine.Club->Members && mine.Club->Members->Count() == 1u);
        EXPECT_EQ(mine.Club->Members->InternalData[0].Level, c.stored);
    }
}

TEST_F(Clubs, RecommendationsSearchAndRanks) {
    auto a = Make("a");
    auto b = Make("b");
    auto c = Make("c");
    const std::string bees = Create(*a, "Bees 100%");
    const std::string wasps = Create(*b, "Wasps_x");
    CL::ModifyRequest modify;
    modify.PlayerId = "b";
    modify.ClubIcon = "club_icon_2";
    // Keeps this club from players below level 50, so c at level 10 is offered only the other one.
    // ResultCount is 5, so the single result comes from the filter and not from the limit.
    modify.MinLevel = 50;
    b->Send<BaseResponse>("club", 402, modify);
    CL::RecommendClubRequest recommend;
    recommend.PlayerId = "c";
    recommend.ResultCount = 5;
    recommend.Level = 10;
    auto recommended = c->Send<CL::RecommendClubResponse>("club", 423, recommend);
    ASSERT_EQ(recommended.Clubs->Count(), 1u);
    EXPECT_EQ(recommended.Clubs->InternalData[0].ClubId, bees);
    EXPECT_GT(recommended.Clubs->InternalData[0].Rank, 0);
    recommend.PlayerId = "a";
    // At level 60 a meets the minimum of both clubs, which leaves being a's own club as the reason
    // "Bees 100%" is missing.
    recommend.Level = 60;
    auto forA = a->Send<CL::RecommendClubResponse>("club", 423, recommend);
    ASSERT_EQ(forA.Clubs->Count(), 1u);
    EXPECT_EQ(forA.Clubs->InternalData[0].ClubId, wasps) << "never the own club";

    struct Case {
        std::string terms;
        std::int32_t code;
        std::size_t found;
    };
    // Terms of one character are refused, case is ignored, and % and _ are matched literally. As a
    // wildcard "s_" would also find the "s " in "Bees 100%" and give 2, and "__" would find both
    // clubs instead of none.
    const Case searches[] = {
        {"b", ServerError::InvalidParameter, 0}, {"BEE", ServerError::None, 1}, {"%", ServerError::InvalidParameter, 0},
        {"0%", ServerError::None, 1},           {"s_", ServerError::None, 1},  {"__", ServerError::None, 0},
        {"'; DROP TABLE clubs; --", ServerError::None, 0},
    };
    for (const Case& s : searches) {
        SCOPED_TRACE(s.terms);
        CL::SearchClubRequest search;
        search.PlayerId = "c";
        search.ClubNameTerms = s.terms;
        auto found = c->Send<CL::SearchClubResponse>("club", 426, search);
        EXPECT_EQ(found.ErrorCode, s.code);
        if (s.code == ServerError::None) {
            EXPECT_EQ(found.Clubs->Count(), s.found);
        }
    }
    // Both clubs are still there after the searches, and the minimum level that hid one from c's
    // recommendations does not hide it here. PageSize is the size of a full page, not the number
    // returned.
    CL::RanksRequest ranks;
    ranks.PlayerId = "c";
    ranks.Page = 1;
    auto page = c->Send<CL::RanksResponse>("club", 410, ranks);
    EXPECT_EQ(page.Clubs->Count(), 2u);
    EXPECT_EQ(page.PageSize, 10);
}

TEST_F(Clubs, RacesForTheLastSeatsAndParallelChat) {
    auto chair = Make("chair");
    const std::string club = Create(*chair, "Full house");
    std::vector<std::unique_ptr<Player>> members;
    // With the chairman these make 27 members of 30, leaving three seats. They join one after
    // another, so any failure here has nothing to do with the race.
    for (int i = 0; i < 26; ++i) {
        members.push_back(Make("m" + std::to_string(i)));
        ASSERT_EQ(Join(*members.back(), club), ServerError::None);
    }
    // 20 raw clients, each with its own id and token, race for the last 3 seats.
    std::vector<std::unique_ptr<Player>> racers;
    for (int i = 0; i < 20; ++i) {
        racers.push_back(Make("r" + std::to_string(i)));
        // Each racer makes its first call here, one at a time, so that the threads below compete
        // over joins alone.
        CL::MyClubRequest hello;
        hello.PlayerId = racers.back()->id;
        racers.back()->Send<CL::MyClubResponse>("club", 411, hello);
    }
    // Sized before the threads start: each writes only its own element and the vector does not
    // grow, so no lock is needed. The index is captured by value because the loop goes on changing
    // it.
    std::vector<std::int32_t> codes(racers.size());
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < racers.size(); ++i)
        threads.emplace_back([&, i] { codes[i] = Join(*racers[i], club); });
    for (auto& thread : threads) thread.join();
    // 3 and 17 add up to all 20 racers, so no join may fail for another reason, and the member
    // count then confirms that no seat was given twice.
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ServerError::None), 3);
    EXPECT_EQ(std::count(codes.begin(), codes.end(), ServerError::ClubIsFull), 17);
    EXPECT_EQ(Mine(*chair).Club->MemberCount, 30);

    threads.clear();
    std::vector<std::int32_t> sent(50);
    // Lines are dealt out by i % 26, so 0 and 26 both come from m0. The ids c0 to c49 all differ,
    // so none is taken for a repeat.
    for (int i = 0; i < 50; ++i)
        threads.emplace_back([&, i] {
            sent[static_cast<std::size_t>(i)] =
                Chat(*members[static_cast<std::size_t>(i) % members.size()], club, "line " + std::to_string(i), "c" + std::to_string(i));
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(std::count(sent.begin(), sent.end(), ServerError::None), 50) << ::testing::PrintToString(sent);
    // Paged as the client does: at most 100 a reply, then from the newest seen.
    std::set<std::int64_t> ticks;
    std::set<std::string> lines;
    std::int64_t after = 0;
    // The bound ends the loop even if a reply never comes back empty. The 80 lines expected fit in
    // one reply of 100, so normally the second is empty and stops it.
    for (int page = 0; page < 5; ++page) {
        auto reply = Latest(*chair, club, after);
        if (reply.Messages->Count() == 0) break;
        for (const auto* m : *reply.Messages) {
            ticks.insert(m->Ticks);
            // Only chat lines are counted by id; service lines are recognised by their template
            // and add just their time.
            if (m->Template->empty()) lines.insert(*m->MessageId);
            after = m->Ticks;
        }
    }
    EXPECT_EQ(lines.size(), 50u);
    // The 30 are service lines: one for the create and 29 for the joins, 26 members and 3 racers.
    // A set drops duplicates, so two lines sharing a time would bring the count below 80.
    EXPECT_EQ(ticks.size(), 50u + 30u) << "every line has a time of its own";
}

TEST_F(Clubs, ARestartAnswersTheSame) {
    auto ann = Make("ann");
    auto bob = Make("bob");
    const std::string club = Create(*ann, "Bees");
    Join(*bob, club);
    Chat(*bob, club, "before", "b1");
    CL::AskForHelpRequest ask;
    ask.PlayerId = "bob";
    ask.ClubId = club;
    // Nobody gives, and 600 seconds is far off, so the ask is still open when it is listed on both
    // sides of the restart.
    ask.RequiredCount = 2;
    ask.Timeout = 600;
    bob->Send<BaseResponse>("club", 501, ask);
    // Everything is read before the restart to compare with later. Ann does the listing because
    // she is not the asker, so it cannot count as bob having seen his ask.
    const auto club0 = Mine(*ann);
    const auto chat0 = Latest(*ann, club);
    CL::ListHelpRequest list;
    list.PlayerId = "ann";
    list.ClubId = club;
    const auto asks0 = ann->Send<CL::ListHelpResponse>("club", 503, list);

    server.Restart();
    EXPECT_EQ(Mine(*ann).Club, club0.Club);
    EXPECT_EQ(Latest(*ann, club).Messages, chat0.Messages);
    EXPECT_EQ(ann->Send<CL::ListHelpResponse>("club", 503, list).HelpList, asks0.HelpList);
    // Tokens survive too: a stranger still cannot act as ann.
    auto impostor = Make("ann");
    EXPECT_EQ(Mine(*impostor).ErrorCode, ServerError::NoPermission);
}

}  // namespace
}  // namespace kestova::server::test
