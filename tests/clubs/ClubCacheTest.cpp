// The club client's saved-game parts: the chat cache, help rewards, inbox rows and badge, room rewards.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/ClubWiring.h"
#include "economy/BoosterHelper.h"
#include "framework/ConstHelper.h"
#include "framework/LocalizationHelper.h"
#include "protocol/BaseResponse.h"
#include "social/inbox/InboxClubHooks.h"
#include "social/inbox/InboxMessageUI.h"
#include "tests/clubs/ClubFixture.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;

// Adds scripted round trips and record builders to the club fixture. A command's number is the
// last part of its server path: 417 fetches chat lines, 503 lists the asks for help, 421 marks an
// operation as read.
class ClubCacheTest : public ClubFixture {
protected:
    // True when no call with this command's identity is running. The identity has to be built from
    // the same server setting as the client's own call, or a running call would be taken for
    // finished.
    bool Idle(int command) {
        return !ApiHelper::Get().IsRunning(
            ApiHelper::CallIdentity(true, ApiHelper::Get().settings().TeamServer, command));
    }
    // Posts the command through `send` with a scripted reply and waits for its answer.
    template <class T>
    void Answer(int command, const T& reply, const std::function<void()>& send) {
        const std::string path = "/container/club/" + std::to_string(command);
        server_.Script(path, Reply::Bytes(Encoded(reply)));
        // Counted before sending, so an earlier request on the same path is not taken for this
        // one. The wait then needs both a new arrival and an idle command, because a request that
        // has arrived may still be waiting for its reply to be handled.
        const size_t before = Arrived(path);
        send();
        ASSERT_TRUE(PumpUntil([&] { return Arrived(path) > before && Idle(command); }));
    }
    static CL::Message Line(const std::string& id, std::int64_t ticks, const std::string& text = "hi") {
        CL::Message m;
        m.MessageId = id;
        m.Ticks = ticks;
        m.Content = text;
        m.Author = MemberOf("p1", 3, "Ann");
        return m;
    }
    // An empty list leaves Messages unset, so the case without lines sends a reply that lacks the
    // field altogether. Error code 1 is the success value throughout these tests.
    static CL::GetMessageResponse Lines(std::vector<CL::Message> lines) {
        CL::GetMessageResponse reply;
        reply.ErrorCode = 1;
        if (!lines.empty()) reply.Messages = ListOf(std::move(lines));
        return reply;
    }
    // Keeps the order of the lines, so comparing the result checks sorting as well as content. A
    // line without an id shows as "?".
    static std::vector<std::string> Ids(const std::vector<CL::Message>& lines) {
        std::vector<std::string> out;
        for (const auto& m : lines) out.push_back(m.MessageId.value_or("?"));
        return out;
    }
    // Decodes the newest chat fetch the server has received, or gives nothing if there was none.
    // Tests use it to see which mark the client sent along.
    std::optional<CL::GetLatestClubMessageRequest> LastFetch() {
        auto sent = server_.ReceivedOn("/container/club/417");
        if (sent.empty()) return std::nullopt;
        const std::vector<std::uint8_t> bytes(sent.back().args.begin(), sent.back().args.end());
        return Zandrell::ProtoData::ProtoDataUtility::Deserialize<CL::GetLatestClubMessageRequest>(bytes);
    }
};

constexpr std::int64_t kT = 637'000'000'000'000'000;  // a tick count in 2019

TEST_F(ClubCacheTest, TicksKeepTheirExactCountAsIsoTextAndClampOutsideTheCalendar) {
    // The extra 1234567 ticks are a fraction of a second, 0.1234567, so seven decimals hold a tick
    // count without loss and the way back gives the same number.
    const std::int64_t at = engine::DateTime::FromParts(2019, 5, 6, 10, 20, 30).ticks + 1234567;
    EXPECT_EQ(ServerTeamHelper::TicksToText(at), "2019-05-06T10:20:30.1234567");
    EXPECT_EQ(ServerTeamHelper::TextToTicks(ServerTeamHelper::TicksToText(at)), at);
    // Outside the calendar the conversion is not reversible: -5 becomes the first instant and the
    // largest integer the last tick of year 9999. Text that is no date reads as 0.
    EXPECT_EQ(ServerTeamHelper::TicksToText(-5), "0001-01-01T00:00:00.0000000");
    EXPECT_EQ(ServerTeamHelper::TicksToText(INT64_MAX), "9999-12-31T23:59:59.9999999");
    EXPECT_EQ(ServerTeamHelper::TextToTicks("not a date"), 0);
}

// A fetched line whose id is already cached is dropped; the others join the cache, which is then
// ordered by ticks. The cache and its mark live in a group named after the club, so the lines of
// one club cannot mix with those of another.
TEST_F(ClubCacheTest, FetchedLinesMergeIntoTheCacheOfTheClubTheyWereFetchedFor) {
    KeepClub("C", {MemberOf(Me(), 1)});
    const std::string group = ServerTeamHelper::ChatGroup("C");
    int changed = 0;
    auto sub = Team().onChatChanged.Subscribe([&] { ++changed; });

    // First fetch: mark 0, three new lines stored sorted, the mark moves to the largest.
    Answer(417, Lines({Line("b", kT + 20), Line("a", kT + 10), Line("c", kT + 30)}),
           [&] { Team().GetLatestClubMessage("C"); });
    ASSERT_TRUE(LastFetch());
    EXPECT_EQ(LastFetch()->LatestTicks, 0);
    EXPECT_EQ(Ids(Team().GetChats()), (std::vector<std::string>{"a", "b", "c"}));
    // The mark is stored as decimal text, not as a JSON number.
    EXPECT_EQ(Saved().GetGroupValue(group, "_latestTicks", Json()), std::to_string(kT + 30));
    EXPECT_EQ(changed, 1);
    // Each cached line is a JSON text inside the array, not an object. The whole text is compared,
    // so a changed key order or a different form of the ticks shows up here.
    const Json first = Saved().GetGroupValue(group, "content", Json())[0];
    ASSERT_TRUE(first.is_string());
    EXPECT_EQ(first.get<std::string>(),
              "{\"Content\":\"hi\",\"Template\":null,\"Ticks\":\"" + ServerTeamHelper::TicksToText(kT + 10) +
                  "\",\"MessageId\":\"a\",\"PlayerId\":\"p1\",\"PlayerName\":\"Ann\",\"Avatar\":null}");

    // The cases run in order on one cache: each starts from the lines and the mark that the case
    // before it left, so moving or dropping one changes what the later ones expect.
    struct Case {
        const char* name;
        std::vector<CL::Message> reply;
        std::vector<std::string> ids;
        int events;
        std::string mark;
    };
    // The mark follows the largest ticks of the reply even when that lowers it: the third case
    // takes it from kT + 40 back to kT + 20. New ids are compared with the cache only, not with
    // each other, which is why both "e" lines stay.
    const Case cases[] = {
        {"repeats only: the mark moves, nothing else", {Line("c", kT + 40)}, {"a", "b", "c"}, 0, std::to_string(kT + 40)},
        {"no lines: nothing at all", {}, {"a", "b", "c"}, 0, std::to_string(kT + 40)},
        {"one new and one repeat; equal ticks keep cached first",
         {Line("b", kT + 20), Line("d", kT + 20)}, {"a", "b", "d", "c"}, 1, std::to_string(kT + 20)},
        {"two new lines sharing a new id are both kept",
         {Line("e", kT + 50), Line("e", kT + 50)}, {"a", "b", "d", "c", "e", "e"}, 1, std::to_string(kT + 50)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The subscription lives for the whole test, so the counter starts anew for each case.
        changed = 0;
        Answer(417, Lines(c.reply), [&] { Team().GetLatestClubMessage("C"); });
        EXPECT_EQ(Ids(Team().GetChats()), c.ids);
        EXPECT_EQ(changed, c.events);
        EXPECT_EQ(Saved().GetGroupValue(group, "_latestTicks", Json()), c.mark);
    }

    // Damaged cache: a line whose ticks cannot be read sorts first at the next merge; an element that is
    // not a message text is dropped; a damaged mark reads 0.
    Json content = Saved().GetGroupValue(group, "content", Json());
    // Element 5 is the second "e" of a, b, d, c, e, e. Ticks that cannot be read count as 0, so
    // after the next merge this line stands before "a", while the undamaged "e" keeps its place
    // near the end.
    Json damaged = testing::ParseJson(content[5].get<std::string>());
    damaged["Ticks"] = "yesterday";
    content[5] = damaged.dump();
    content.push_back(42);
    content.push_back("[1,2]");
    Saved().SetGroupValue(group, "content", content);
    Saved().SetGroupValue(group, "_latestTicks", "12x");
    {
        engine::ScopedLogCapture log;
        Answer(417, Lines({Line("f", kT + 60)}), [&] { Team().GetLatestClubMessage("C"); });
        EXPECT_TRUE(log.Contains("not a message"));
    }
    EXPECT_EQ(LastFetch()->LatestTicks, 0);
    EXPECT_EQ(Ids(Team().GetChats()), (std::vector<std::string>{"e", "a", "b", "d", "c", "e", "f"}));

    // The club record is dropped while a fetch for C is in flight: the reply still joins C's own cache.
    Saved().SetGroupValue(group, "content", Json::array({Saved().GetGroupValue(group, "content", Json())[1],
                                                         Saved().GetGroupValue(group, "content", Json())[2]}));
    // The cache has just been cut to its elements 1 and 2, "a" and "b", so the late line must give
    // a, b, C1. The delay keeps the reply outstanding while the club record is dropped below.
    server_.Script("/container/club/417", Reply::Slow(std::chrono::milliseconds(150), Encoded(Lines({Line("C1", kT + 70)}))));
    const size_t before = Arrived("/container/club/417");
    Team().GetLatestClubMessage("C");
    Team().SetClubResponse(std::nullopt);
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/417") > before && Idle(417); }));
    EXPECT_TRUE(Team().GetChats().empty()) << "no club record, no chat";
    // Reading goes by the club record kept now, storing by the club the fetch was made for. With
    // the record back, the line that arrived in between becomes visible.
    KeepClub("C", {MemberOf(Me(), 1)});
    EXPECT_EQ(Ids(Team().GetChats()), (std::vector<std::string>{"a", "b", "C1"}));
}

TEST_F(ClubCacheTest, ASentLineIsFetchedAndNotInClubReopensTheEntry) {
    KeepClub("C", {MemberOf(Me(), 1)});
    Zandrell::ProtoData::BaseResponse ok;
    ok.ErrorCode = 1;
    // Scripted before the send, because a successful 416 makes the client fetch the chat on its
    // own.
    server_.Script("/container/club/417", Reply::Bytes(Encoded(Lines({Line("m1", kT)}))));
    Answer(416, ok, [&] { Team().SendClubMessage("C", "m1", "hello"); });
    // Answer waits for command 416 only; the fetch that follows it may still be running, so the
    // line itself is awaited.
    ASSERT_TRUE(PumpUntil([&] { return Team().GetChats().size() == 1u; }));

    Zandrell::ProtoData::BaseResponse gone;
    gone.ErrorCode = ServerTeamHelper::kNotInClub;
    // This refusal makes the client forget its club: besides the toast, the club id reads empty
    // afterwards.
    Answer(417, gone, [&] { Team().GetLatestClubMessage("C"); });
    EXPECT_EQ(toasts_, (std::vector<std::string>{"message_no_in_club"}));
    EXPECT_EQ(Team().GetClubId(), "");
}

// An ask turns into a reward only if it is this player's own and was answered exactly as often as
// required. Of the five asks, h1 qualifies with 2 of 2; h2 has 3 of 2, h3 has 1 of 2, h4 belongs
// to another player, and "Numbers" is refused for its id.
TEST_F(ClubCacheTest, AnOwnAskBecomesOneRewardOnceFulfilledAndCollectsUpToTheMaximum) {
    KeepClub("C", {MemberOf(Me(), 1)});
    auto ask = [&](const std::string& id, std::int32_t required, std::int32_t answers, const std::string& who) {
        CL::AskForHelp a;
        a.PlayerId = who;
        a.ClubId = "C";
        a.HelpId = id;
        a.RequiredCount = required;
        a.ResponseCount = answers;
        return a;
    };
    int listed = 0, messages = 0;
    auto s1 = Team().onAskListChanged.Subscribe([&](const std::vector<CL::AskForHelp>& asks) { listed = int(asks.size()); });
    auto s2 = Team().onMessageChanged.Subscribe([&] { ++messages; });
    CL::ListHelpResponse reply;
    reply.ErrorCode = 1;
    reply.HelpList = ListOf(std::vector<CL::AskForHelp>{
        ask("h1", 2, 2, Me()), ask("h2", 2, 3, Me()), ask("h3", 2, 1, Me()), ask("h4", 2, 2, "other"),
        ask("Numbers", 2, 2, Me())});
    {
        // The list of rewards is saved under "Numbers", and a recorded ask leaves an entry under
        // its own id in the same group. An ask with the id "Numbers" would overwrite the list, so
        // it is skipped and logged.
        engine::ScopedLogCapture log;
        Answer(503, reply, [&] { Team().ListHelp(); });
        EXPECT_TRUE(log.Contains("\"Numbers\" is skipped"));
    }
    // Listeners get the asks as the server listed them, including those that give no reward and
    // the one that was skipped.
    EXPECT_EQ(listed, 5);
    EXPECT_EQ(messages, 1);
    Json numbers = Saved().GetGroupValue("Club_Help", "Numbers", Json());
    ASSERT_TRUE(numbers.is_array());
    ASSERT_EQ(numbers.size(), 1u) << "only the own ask answered exactly as often as it asked is fulfilled";
    EXPECT_EQ(numbers[0]["HelpId"], "h1");
    EXPECT_EQ(numbers[0]["RewardCount"], 5.0) << "the configured lives, not the answer count";
    EXPECT_EQ(Saved().GetGroupValue("Club_Help", "h1", Json()), false);
    EXPECT_TRUE(Saved().GetGroupValue("Club_Help", "h2", Json()).is_null())
        << "3 answers of 2 are not equal counts";

    // The same asks listed again add nothing; the list still saves and tells the inbox.
    Answer(503, reply, [&] { Team().ListHelp(); });
    EXPECT_EQ(Saved().GetGroupValue("Club_Help", "Numbers", Json()).size(), 1u);
    EXPECT_EQ(messages, 2);

    // Collect with 3 of 5 lives: 2 granted, 3 stay in the record, and both reach the disk together.
    Saved().SetGroup2Value("pack", "booster_life", "index", 3);
    Team().CollectHelpReward("h1");
    world_.RunSeconds(3);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_life"), 5);
    numbers = Saved().GetGroupValue("Club_Help", "Numbers", Json());
    EXPECT_EQ(numbers[0]["RewardCount"], 3.0);
    // The row's title shows what is left to collect, not the original reward.
    EXPECT_EQ(Team().GetMessage()[0].icon_title, "x3");
    // Builds a second saved game from the text of the first, so the remainder is checked in what
    // gets written and not only in memory.
    auto reread = GameDataHelper::Get(Saved().TOString());
    EXPECT_EQ(reread->GetGroupValue("Club_Help", "Numbers", Json())[0]["RewardCount"], 3.0);

    // Full lives: a toast and nothing changes.
    toasts_.clear();
    Team().CollectHelpReward("h1");
    EXPECT_EQ(toasts_, (std::vector<std::string>{"inbox_dont_collect_life"}));
    EXPECT_EQ(Saved().GetGroupValue("Club_Help", "Numbers", Json())[0]["RewardCount"], 3.0);

    // A record that holds no lives is removed without a grant.
    numbers = Saved().GetGroupValue("Club_Help", "Numbers", Json());
    numbers.push_back(Json{{"HelpId", "h2"}, {"RewardCount", -2}});
    Saved().SetGroupValue("Club_Help", "Numbers", numbers);
    Team().CollectHelpReward("h2");
    EXPECT_EQ(Saved().GetGroupValue("Club_Help", "Numbers", Json()).size(), 1u);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_life"), 5);

    // Giving twice records the id twice; a damaged list reads empty.
    Zandrell::ProtoData::BaseResponse ok;
    ok.ErrorCode = 1;
    Answer(502, ok, [&] { Team().GiveHelp("C", "other", "h4"); });
    world_.RunFrames(2);
    Answer(502, ok, [&] { Team().GiveHelp("C", "other", "h4"); });
    EXPECT_EQ(Saved().GetGroupValue("help", "ids", Json()), Json::array({"h4", "h4"}));
    // An ask counts as open as long as its id is missing from the saved list of given help.
    EXPECT_FALSE(Team().IsAsking("h4"));
    EXPECT_TRUE(Team().IsAsking("h3"));
    // The list is now a plain text that happens to equal the id. It is not an array, so it reads
    // as empty and h4 is open again.
    Saved().SetGroupValue("help", "ids", "h4");
    EXPECT_TRUE(Team().IsAsking("h4"));
}

// Rows and badge come from the same record and the same saved lists but follow different rules, so
// their numbers differ: six rows here against a badge of seven.
TEST_F(ClubCacheTest, InboxRowsAndBadgeOfAClubRecord) {
    CL::MyClubResponse record;
    record.ErrorCode = 1;
    CL::Club club;
    club.ClubId = "mine";
    club.ClubIcon = "club_icon_2";
    club.Members = ListOf(std::vector<CL::Member>{MemberOf(Me(), ConstHelper::Chairman)});
    record.Club = club;
    CL::ClubInvitation invitation;
    invitation.ClubId = "other";
    invitation.ClubName = "<b>Bold</b>";
    CL::Invitation one, two;
    one.Inviter = MemberOf("i1", 3, "Ivy");
    two.Inviter = MemberOf("i2", 3, "Ike");
    invitation.Invitations = ListOf(std::vector<CL::Invitation>{one, two});
    record.Invitations = ListOf(std::vector<CL::ClubInvitation>{invitation});
    auto op = [&](std::int32_t kind, const std::string& id, const std::string& clubId, const std::string& target) {
        CL::ClubOperation o;
        o.Operation = kind;
        o.OperationId = id;
        o.ClubId = clubId;
        o.ClubName = "Name";
        o.Operator = MemberOf("boss", 1);
        o.Target = MemberOf(target, 3);
        return o;
    };
    // The four operations end differently: o1 and o3 give a row and count, o4 counts without a
    // row, and o2 gives neither and is reported to the server as read.
    record.ClubOperationsToMe = ListOf(std::vector<CL::ClubOperation>{
        op(1, "o1", "mine", Me()), op(1, "o2", "mine", "someone"), op(2, "o3", "x", Me()), op(5, "o4", "x", Me())});
    record.TemporaryMembers = ListOf(std::vector<CL::Member>{MemberOf("t1", 4, "Tia")});
    Team().SetClubResponse(record);
    // The saved help and room rewards are kept apart from the club record; they add to the badge
    // even when there is no record.
    Saved().SetGroupValue("Club_Help", "Numbers", Json::array({Json{{"HelpId", "h"}, {"RewardCount", 4}}}));
    Saved().SetGroupValue("Leaderboard", "Rewards", Json::array({Json{{"RewardRankId", "r"}}}));

    const auto rows = Team().GetMessage();
    std::vector<std::string> icons;
    for (const auto& r : rows) icons.push_back(r.icon);
    // help, two invitation rows, operation 1 about me, operation 2, one join request
    EXPECT_EQ(icons, (std::vector<std::string>{"inbox_heart_in", "", "", "", "", "club_icon_2"}));
    EXPECT_EQ(rows[0].icon_title, "x4");
    EXPECT_EQ(rows[1].buttons.size(), 2u);
    EXPECT_EQ(rows[1].buttons[1].prefab, "inbox_gray_line_btn");
    // room reward 1 + help 1 + one inviting club + operations 1 (about me), 2 and 5 + one join request
    EXPECT_EQ(Team().GetNumber(), 7);
    // Operation 1 about someone else is marked read, with whether it is mine.
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/421") >= 1 && Idle(421); }));
    auto reads = server_.ReceivedOn("/container/club/421");
    // One request only, although both the rows and the badge have been asked for by now.
    ASSERT_EQ(reads.size(), 1u);
    const std::vector<std::uint8_t> bytes(reads[0].args.begin(), reads[0].args.end());
    auto read = Zandrell::ProtoData::ProtoDataUtility::Deserialize<CL::ReadOperationRequest>(bytes);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->OperationId, "o2");
    EXPECT_FALSE(read->ToMe);

    // Accepting either invitation row removes the whole club's invitations.
    EXPECT_TRUE(rows[2].buttons[0].onClick()) << "the row is done with";
    EXPECT_EQ(Team().GetNumber(), 6);
    EXPECT_EQ(Team().GetMessage().size(), 4u);
}

// Compares the badge with the rows built from the same state. An inviting club counts once but
// gives a row for each invitation; a room reward, or an operation of a kind without a text, counts
// but gives no row.
TEST_F(ClubCacheTest, TheBadgeCountsWaitingRecordsAndRowsFollowTheirOwnRules) {
    struct Op {
        // Kind 1 says that someone was made chairman; 2, 3 and 4 stand for removed, approved and
        // refused. Only kind 1 depends on the club, the target and the player's present role.
        std::int32_t kind;
        bool ownClub;
        bool aboutMe;
    };
    struct Case {
        const char* name;
        bool record;  // a club record is kept
        bool chairman;
        // One entry for each inviting club, holding its number of invitations: {2, 1} adds 2 to
        // the badge and 3 rows.
        std::vector<int> invitersPerClub;
        std::vector<Op> ops;
        int joinRequests;
        // Put into the saved game as they are. A null, a text or a number in place of a list
        // counts as nothing.
        Json help, room;
        int count;
        std::size_t rows;
        bool readsAnOperation;
    };
    const Json two =
        Json::array({Json{{"HelpId", "a"}, {"RewardCount", 1}}, Json{{"HelpId", "b"}, {"RewardCount", 2}}});
    const Json room = Json::array({Json{{"RewardRankId", "w1"}}});
    // Only objects count as entries, and an empty object is enough: the 7 and the text are passed
    // over, {} counts once and gives a row. Likewise the inner array of the room list is ignored
    // and its object counts.
    const Json odd = Json::array({7, "x", Json::object()});
    const Json oddRoom = Json::array({Json::array(), Json{{"RewardRankId", "w2"}}});
    const Json no;
    // clang-format off
    const Case cases[] = {
        {"no club record: the two saved lists only", false, false, {}, {}, 0, two, room, 3, 2, false},
        {"non-record entries of the saved lists", false, false, {}, {}, 0, odd, oddRoom, 2, 1, false},
        {"saved lists that are not lists count nothing", false, false, {}, {}, 0, "many", 12, 0, 0, false},
        {"each inviting club once, each invitation a row", true, true, {2, 1}, {}, 0, no, no, 2, 3, false},
        {"made chairman of the own club", true, true, {}, {{1, true, true}}, 0, no, no, 1, 1, false},
        {"made chairman but not chairman now", true, false, {}, {{1, true, true}}, 0, no, no, 0, 0, true},
        {"made chairman of another club", true, true, {}, {{1, false, true}}, 0, no, no, 0, 0, true},
        {"another member made chairman", true, true, {}, {{1, true, false}}, 0, no, no, 0, 0, true},
        {"removed, approved, refused", true, false, {},
         {{2, false, true}, {3, false, true}, {4, true, true}}, 0, no, no, 3, 3, false},
        {"operations of other values count without a row", true, false, {},
         {{0, true, true}, {5, true, true}, {-1, false, false}}, 0, no, no, 3, 0, false},
        {"join requests", true, true, {}, {}, 2, no, no, 2, 2, false},
        {"everything at once", true, true, {2},
         {{1, true, true}, {1, true, false}, {2, false, true}, {5, true, true}}, 1, two, room, 8, 7, true},
    };
    // clang-format on
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the previous case's record first. Both saved lists are overwritten further down,
        // so no case depends on an earlier one.
        Team().SetClubResponse(std::nullopt);
        if (c.record) {
            CL::MyClubResponse record;
            record.ErrorCode = 1;
            CL::Club club;
            club.ClubId = "mine";
            club.Members =
                ListOf(std::vector<CL::Member>{MemberOf(Me(), c.chairman ? ConstHelper::Chairman : 3)});
            record.Club = club;
            std::vector<CL::ClubInvitation> invitations;
            for (std::size_t k = 0; k < c.invitersPerClub.size(); ++k) {
                CL::ClubInvitation invitation;
                invitation.ClubId = "inviting" + std::to_string(k);
                // Each invitation gets an inviter with an id, since one that names no player would
                // be left out of the rows and the badge.
                std::vector<CL::Invitation> each(static_cast<std::size_t>(c.invitersPerClub[k]));
                for (std::size_t i = 0; i < each.size(); ++i)
                    each[i].Inviter = MemberOf("i" + std::to_string(i), 3);
                invitation.Invitations = ListOf(each);
                invitations.push_back(invitation);
            }
            // As with the other lists, a case without entries leaves the field unset instead of
            // sending an empty list.
            if (!invitations.empty()) record.Invitations = ListOf(invitations);
            std::vector<CL::ClubOperation> ops;
            for (const Op& o : c.ops) {
                CL::ClubOperation op;
                op.Operation = o.kind;
                op.OperationId = "o" + std::to_string(ops.size());
                op.ClubId = o.ownClub ? "mine" : "elsewhere";
                op.Operator = MemberOf("boss", 1);
                op.Target = MemberOf(o.aboutMe ? Me() : "someone", 3);
                ops.push_back(op);
            }
            if (!ops.empty()) record.ClubOperationsToMe = ListOf(ops);
            std::vector<CL::Member> joins;
            for (int i = 0; i < c.joinRequests; ++i) joins.push_back(MemberOf("t" + std::to_string(i), 4));
            if (!joins.empty()) record.TemporaryMembers = ListOf(joins);
            Team().SetClubResponse(record);
        }
        Saved().SetGroupValue("Club_Help", "Numbers", c.help);
        Saved().SetGroupValue("Leaderboard", "Rewards", c.room);
        // For the last case the badge is 2 help + 1 room + 1 inviting club + 3 operations + 1 join
        // request = 8. Its rows are 2 help + 2 invitations + 2 operations + 1 join request = 7.
        EXPECT_EQ(Team().GetNumber(), c.count);
        EXPECT_EQ(Team().GetMessage().size(), c.rows);
        EXPECT_EQ(!Idle(421), c.readsAnOperation) << "only an operation 1 that gives no row is marked read";
        // The check above looks for a call still running right after the rows were built. It has
        // to finish here, or the next case would see it and take it for its own.
        ASSERT_TRUE(PumpUntil([&] { return Idle(421); }));
    }
}

// A row needs a player id: with the id missing or empty the row is left out, while a missing name
// only falls back to "Guest". One of two invitations from "some", neither from "none", one of two
// operations and one of two join requests remain, which makes 3.
TEST_F(ClubCacheTest, RowsThatNameNoPlayerAreLeftOutAndANamelessPlayerReadsAsGuest) {
    CL::MyClubResponse record;
    record.ErrorCode = 1;
    CL::Club club;
    club.ClubId = "mine";
    club.Members = ListOf(std::vector<CL::Member>{MemberOf(Me(), ConstHelper::Chairman)});
    record.Club = club;
    // Removes the name altogether instead of leaving it empty; the id stays, so the row is kept.
    const auto unnamed = [](const std::string& id, std::int32_t role) {
        CL::Member m = MemberOf(id, role);
        m.PlayerName.reset();
        return m;
    };
    // The two invalid forms differ: noInviter has no member at all, noId has a member with a name
    // but an empty id. A name alone does not earn a row.
    CL::Invitation noInviter, noId, byUnnamed;
    noId.Inviter = MemberOf("", 3, "Ghost");
    byUnnamed.Inviter = unnamed("i1", 3);
    CL::ClubInvitation some, none;
    some.ClubId = "some";
    some.ClubName = "Some";
    some.Invitations = ListOf(std::vector<CL::Invitation>{noInviter, byUnnamed});
    none.ClubId = "none";
    none.Invitations = ListOf(std::vector<CL::Invitation>{noInviter, noId});
    record.Invitations = ListOf(std::vector<CL::ClubInvitation>{some, none});
    CL::ClubOperation removedByNobody, approvedByUnnamed;
    removedByNobody.Operation = 2;
    removedByNobody.OperationId = "o1";
    approvedByUnnamed.Operation = 3;
    approvedByUnnamed.OperationId = "o2";
    approvedByUnnamed.ClubName = "Club";
    approvedByUnnamed.Operator = unnamed("boss", 1);
    record.ClubOperationsToMe = ListOf(std::vector<CL::ClubOperation>{removedByNobody, approvedByUnnamed});
    record.TemporaryMembers = ListOf(std::vector<CL::Member>{MemberOf("", 4, "Nobody"), unnamed("t1", 4)});
    Team().SetClubResponse(record);
    // Installs templates with placeholders, so that the finished titles contain the player's name
    // and the loop below can look for the coloured "Guest" in each.
    LocalizationCache::Get()._instances["NormalRegions"] = std::make_shared<LocalizationHelper>(R"({
        "inbox_invitation_join_club": "{0} invites you to {1}", "inbox_player_approve_join_club": "{0} let you into {1}",
        "inbox_response_join_club": "{0} (level {1}) asks to join"})");

    const auto rows = Team().GetMessage();
    ASSERT_EQ(rows.size(), 3u) << "one invitation, the approval, one join request";
    for (const auto& row : rows)
        EXPECT_NE(row.title.find("<color=green>Guest</color>"), std::string::npos) << row.title;
    EXPECT_EQ(Team().GetNumber(), 3) << "what is not shown is not counted";
    EXPECT_TRUE(Idle(421)) << "an operation left out is not marked read";
}

TEST_F(ClubCacheTest, AnInboxRowWidgetGoesOnceItsButtonIsDoneWithIt) {
    ConnectClubClient();
    KeepClub("C", {MemberOf(Me(), 1)});
    struct Case {
        const char* name;
        // The most lives a player can hold is 5, so with 5 the reward of one life cannot be
        // collected, while 3 leaves room for it.
        std::int64_t lives;
        bool invitation;    // else the help reward row
        bool rebuildFirst;  // the inbox rebuilds its group, destroying the widget, during the click
        bool leaves;
    };
    const Case cases[] = {
        {"lives collected", 3, false, false, true},
        {"full lives: nothing collected, the row stays", 5, false, false, false},
        {"an invitation answered", 5, true, false, true},
        {"the group was rebuilt under the click", 3, false, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Saved().SetGroup2Value("pack", "booster_life", "index", c.lives);
        Saved().SetGroupValue("Club_Help", "Numbers",
                              Json::array({Json{{"HelpId", "h"}, {"RewardCount", 1}}}));
        if (c.invitation) {
            CL::ClubInvitation invitation;
            invitation.ClubId = "other";
            CL::Invitation one;
            one.Inviter = MemberOf("i1", 3);
            invitation.Invitations = ListOf(std::vector<CL::Invitation>{one});
            // Put straight into the kept record, so no server answer is needed to make the
            // invitation row appear.
            Team().ClubResponse()->Invitations = ListOf(std::vector<CL::ClubInvitation>{invitation});
        }
        auto rows = InboxClubHooks::Get().GetMessage();
        ASSERT_EQ(rows.size(), c.invitation ? 2u : 1u);
        engine::GameObject& shown = world_.world().CreateObject("club_row");
        auto& widget = shown.AddComponent<InboxMessageUI>();
        // The widget can be destroyed during the click, after which the plain reference must not
        // be used. The handle tells whether it still exists, and leaving() is read only in the
        // branch where nothing destroyed it.
        engine::Handle<InboxMessageUI> handle(widget);
        engine::Subscription rebuild;
        if (c.rebuildFirst)
            rebuild =
                InboxClubHooks::Get().onMessageChanged.Subscribe([&] { world_.world().Destroy(shown); });
        // The help reward comes first in the list, so an invitation, when the case has one, is row
        // 1.
        rows[c.invitation ? 1 : 0].buttons->at(0).onClick(&widget);
        if (c.rebuildFirst) {
            EXPECT_FALSE(handle) << "gone with the rebuild, and left alone after";
        } else {
            EXPECT_EQ(widget.leaving(), c.leaves);
        }
        // leaving() is already set when the click returns; the object itself goes during this
        // time.
        world_.RunSeconds(1);
        EXPECT_EQ(static_cast<bool>(handle), !c.leaves && !c.rebuildFirst);
        if (handle) world_.world().Destroy(shown);
        // The callback holds a reference to this case's object, which is gone by now, so a later
        // change event must not reach it.
        rebuild.Reset();
        // Closes whatever scenes the click opened. The limit of four keeps a scene that will not
        // close from hanging the test.
        for (int i = 0; i < 4 && MySceneManager::GetDefault().SceneCount() > 0; ++i)
            MySceneManager::GetDefault().Close();
        world_.RunSeconds(1);
        // Otherwise an invitation left in the record would add a row to the next case. The record
        // may be gone, so it is tested first.
        if (Team().ClubResponse()) Team().ClubResponse()->Invitations.reset();
        ASSERT_TRUE(PumpUntil([&] { return Idle(406); }));
    }
}

// A reply that fails to decode has to be dropped whole. Every command below would save something
// or raise an event with its valid reply, so a partly applied one shows in the saved text, the
// event counter or the club id.
TEST_F(ClubCacheTest, AReplyThatCannotBeReadIsLoggedAndChangesNeitherTheSavedGameNorTheListeners) {
    KeepClub("C", {MemberOf(Me(), 1)});
    Saved().SetValue(ServerTeamHelper::kClubIdKey, "C");
    Saved().SetGroupValue("Club_Help", "Numbers", Json::array());
    Saved().SetGroupValue("help", "ids", Json::array());
    // One counter serves all five events, because the test only needs to know that none of them
    // fired.
    int events = 0;
    engine::Subscription subs[] = {Team().onSelfTeamChanged.Subscribe([&] { ++events; }),
                                   Team().onMessageChanged.Subscribe([&] { ++events; }),
                                   Team().onChatChanged.Subscribe([&] { ++events; }),
                                   Team().onAskedChanged.Subscribe([&] { ++events; }),
                                   Team().onAskListChanged.Subscribe([&](const auto&) { ++events; })};
    // Each reply would change the saved game if it were read.
    CL::MyClubResponse moved;
    moved.ErrorCode = 1;
    CL::Club elsewhere;
    // A different club from the kept "C": if this reply were taken over, the club id checked at
    // the end of each round would change.
    elsewhere.ClubId = "D";
    moved.Club = elsewhere;
    CL::ListHelpResponse fulfilled;
    fulfilled.ErrorCode = 1;
    fulfilled.HelpList = ListOf(std::vector<CL::AskForHelp>{AskOf("h1", Me(), 2)});
    Zandrell::ProtoData::BaseResponse ok;
    ok.ErrorCode = 1;
    CL::ClubLeaderboardRewardResponse reward;
    reward.ErrorCode = 1;
    // State 3 is the one in which a reward gets recorded; with 2 the reply would leave the list of
    // rewards alone even if it were read.
    reward.State = 3;
    reward.CurrentStage = 4;
    reward.RewardRankId = "week9";
    // The error code as a text: a field of the wrong type.
    const std::string wrongType = std::string("\x0A\x01x", 3);
    struct Case {
        int command;
        std::string valid;
        std::function<void()> send;
    };
    const Case cases[] = {
        {411, Encoded(moved), [&] { Team().DownloadMyTeam(); }},
        {503, Encoded(fulfilled), [&] { Team().ListHelp(); }},
        {502, Encoded(ok), [&] { Team().GiveHelp("C", "p2", "h2"); }},
        {501, Encoded(ok), [&] { Team().AskForHelp("C", "t", "d", 2, 60); }},
        {417, Encoded(Lines({Line("m1", kT)})), [&] { Team().GetLatestClubMessage("C"); }},
        {204, Encoded(reward), [&] { Team().GetTeamRoomRewards(); }},
    };
    for (const auto& c : cases) {
        // Each valid reply is spoilt in two ways: with a wrongly typed field added at its end, and
        // with its last byte replaced. In the first, everything before the added field is
        // readable, so applying fields while decoding would already have changed something.
        for (const std::string& bad : {c.valid + wrongType, c.valid.substr(0, c.valid.size() - 1) + "\xFF"}) {
            SCOPED_TRACE(c.command);
            const std::string before = Saved().TOString();
            events = 0;
            const std::string path = "/container/club/" + std::to_string(c.command);
            server_.Script(path, Reply::Bytes(bad));
            const size_t sent = Arrived(path);
            engine::ScopedLogCapture log;
            c.send();
            ASSERT_TRUE(PumpUntil([&] { return Arrived(path) > sent && Idle(c.command); }));
            // Gives anything put off to a later frame the chance to run, so a late event or save
            // is caught as well.
            world_.RunFrames(3);
            EXPECT_TRUE(log.Contains("could not decode"));
            EXPECT_EQ(Saved().TOString(), before);
            EXPECT_EQ(events, 0);
            EXPECT_EQ(Team().GetClubId(), "C");
        }
    }

    // Asks of other players, or of no player, never become this player's rewards.
    CL::ListHelpResponse others;
    others.ErrorCode = 1;
    CL::AskForHelp nobody = AskOf("h4", "", 2);
    nobody.PlayerId.reset();
    others.HelpList = ListOf(std::vector<CL::AskForHelp>{AskOf("h3", "p2", 2), nobody});
    const std::string before = Saved().TOString();
    Answer(503, others, [&] { Team().ListHelp(); });
    EXPECT_EQ(Saved().TOString(), before);
    EXPECT_EQ(Team().GetNumber(), 0);
}

TEST_F(ClubCacheTest, ANameInAColouredTitleCannotOpenOrCloseTags) {
    EXPECT_EQ(ServerTeamHelper::ColoredName("green", "Ann"), "<color=green>Ann</color>");
    const std::string typed = "</color><color=red>x<b>";
    const std::string shown = ServerTeamHelper::ColoredName("green", typed);
    // The closing tag has 8 characters. The first one found must start at size - 8, so none can
    // stand inside the name.
    EXPECT_EQ(shown.find("</color>"), shown.size() - 8) << "only the closing tag of the colour itself";
    EXPECT_EQ(shown.find("<b>"), std::string::npos);
    // Cuts off the opening tag of 13 characters and the closing one of 8, together 21, leaving the
    // name as it was changed for display.
    std::string visible = shown.substr(13, shown.size() - 21);
    // The name is broken up with zero-width spaces, each three bytes in UTF-8. Once they are
    // removed the typed text must be back, so nothing else was altered or lost.
    for (auto at = visible.find("\u200B"); at != std::string::npos; at = visible.find("\u200B")) visible.erase(at, 3);
    EXPECT_EQ(visible, typed) << "shown as typed";
}

// The stage is taken from each accepted reply, but a reward is recorded only in state 3 and once
// for each period id.
TEST_F(ClubCacheTest, RoomRewardsAreRecordedOncePerPeriodAndNotWhileSettling) {
    CL::ClubLeaderboardRewardResponse reply;
    reply.ErrorCode = 1;
    reply.State = 2;
    reply.CurrentStage = 3;
    reply.RewardRankId = "week1";
    reply.RewardStage = 2;
    reply.RewardPosition = 4;
    Zandrell::ProtoData::Leaderboard::RewardItem hit, miss;
    // Covers exactly stage 2 and position 4, the place given in the reply; miss differs from it
    // only in the stage.
    hit.Stage = 2;
    hit.MinPosition = 4;
    hit.MaxPosition = 4;
    hit.Amount = 30;
    miss = hit;
    miss.Stage = 1;
    reply.RewardTable = ListOf(std::vector<Zandrell::ProtoData::Leaderboard::RewardItem>{hit, miss});
    EXPECT_EQ(Team().Stage(), 1);
    Answer(204, reply, [&] { Team().GetTeamRoomRewards(); });
    EXPECT_EQ(Team().Stage(), 3);
    EXPECT_TRUE(Saved().GetGroupValue("Leaderboard", "Rewards", Json()).is_null());

    reply.State = 3;
    // The same period is answered twice and must leave one record. Besides the list entry, a flag
    // is saved under the period id.
    for (int i = 0; i < 2; ++i) Answer(204, reply, [&] { Team().GetTeamRoomRewards(); });
    const Json rewards = Saved().GetGroupValue("Leaderboard", "Rewards", Json());
    ASSERT_EQ(rewards.size(), 1u);
    EXPECT_EQ(rewards[0]["RewardRankId"], "week1");
    EXPECT_EQ(Saved().GetGroupValue("LeaderboardRewards", "week1", Json()), true);

    // The period id serves as a key in the saved game, so an id spelled like the stage's own key
    // has to be refused.
    reply.RewardRankId = "Stage";
    engine::ScopedLogCapture log;
    Answer(204, reply, [&] { Team().GetTeamRoomRewards(); });
    EXPECT_EQ(Team().Stage(), 3) << "the period id never overwrites the stage";
    EXPECT_TRUE(log.Contains("\"Stage\" is skipped"));
}

}  // namespace
}  // namespace kestova
