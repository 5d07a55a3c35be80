// The own club's screen built from its shipped template: summaries, member rows by role, the chairman's
// hand-over, the club-changed redraw and the poll on game time.
#include <gtest/gtest.h>

#include "clubs/ClubRecords.h"
#include "clubs/ClubScene.h"
#include "clubs/OtherClubScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/ConstHelper.h"
#include "framework/TransformExtension.h"
#include "protocol/BaseResponse.h"
#include "tests/clubs/ClubScreenFixture.h"
#include "ui/ListView.h"
#include "ui/MessageBoxScene.h"
#include "ui/SceneBoundUI.h"
#include "ui/Switches.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;
// Opens the own club's screen, and another club's, on a kept club record and checks what they show
// and send. KeepThree puts the record in place, Open brings the screen up and waits for its first
// reload, and the tests then feed it replies, ask lists or clicks and read rows, texts and arrival
// counts. The kept record is shared state: it must exist before the screen opens, because the
// reload is answered with it.
constexpr const char* k417 = "/container/club/417";
constexpr const char* k427 = "/container/club/427";

// A bare success reply, for calls whose answer carries nothing beyond the code, such as the
// hand-over.
std::string Ok() {
    Zandrell::ProtoData::BaseResponse reply;
    reply.ErrorCode = 1;
    return Encoded(reply);
}

class ClubSceneTest : public ClubScreenFixture {
protected:
    // Me, "p2" and "p3"; the chairman is given by id.
    void KeepThree(const std::string& chairman, std::int32_t memberCount = 3) {
        std::vector<CL::Member> members;
        for (const std::string& id : {Me(), std::string("p2"), std::string("p3")}) {
            CL::Member m = MemberOf(id, id == chairman ? ConstHelper::Chairman : 3, id == Me() ? "Me" : id);
            // The size is read before the member is added, so the ranks come out as 1, 2, 3 in the
            // order of the ids.
            m.Rank = static_cast<std::int32_t>(members.size()) + 1;
            members.push_back(m);
        }
        // The count is passed apart from the entries, so a test can make the two disagree.
        KeepClub("c1", std::move(members), memberCount);
    }
    // The opening reload answers with the kept club.
    ClubScene& Open() {
        // Reads the kept response, so KeepThree has to run first. Answering with the same record
        // keeps the reload from changing the roles and members a test has set up.
        server_.Script(k411, Reply::Bytes(Encoded(*Team().ClubResponse())));
        auto* scene = dynamic_cast<ClubScene*>(ClubHooks::Get().OpenScreen(ClubScreen::ClubScene));
        EXPECT_NE(scene, nullptr);
        const size_t sent = Arrived(k411);
        // Waits for one more arrival than were counted just after opening, and for the call to
        // end, so the screen handed back has already taken its reload and will not be redrawn by
        // it in the middle of a test.
        EXPECT_TRUE(PumpUntil([&] { return Arrived(k411) > sent && Idle(411); }));
        // Rows and their buttons are read right after this, so the redraw gets two frames to
        // settle.
        world_.RunFrames(2);
        return *scene;
    }
};

TEST_F(ClubSceneTest, SummaryFieldsShowTheClubWithRankHashAndTypeAndTextsAsTyped) {
    KeepThree(Me());
    ClubScene& scene = Open();
    struct Case {
        const char* name;
        std::int32_t rank;
        bool isPrivate;
        std::string rankText;
        std::string type;
    };
    // Any rank that is not positive shows as "#": both 0 and -3 do, while 7 shows as itself.
    const Case cases[] = {{"ranked public", 7, false, "7", "Public"},
                          {"unranked private", 0, true, "#", "Private"},
                          {"negative rank", -3, false, "#", "Public"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, so the kept club stays as it was and each case starts from the same
        // record.
        CL::Club club = *Team().OwnClub();
        club.Rank = c.rank;
        club.Private = c.isPrivate;
        club.ClubName = "<b>Bold</b>";
        club.ClubDescription = "We <color=red>win</color>";
        club.MinLevel = 12;
        club.MemberCount = 3;
        club.MemberLimit = 30;
        // Beyond what 32 bits can hold (4294967295 at most), so a narrowing anywhere on the way to
        // the text would show a different number.
        club.TotalLevel = 5000000000LL;
        // Both panels are filled by the same call and have the same node layout below their
        // parent, so one set of paths serves for the two.
        for (const char* parent : {"Leaderboard", "Club"}) {
            scene.UpdateUI(parent, club);
            const std::string at = std::string("Canvas/Background/") + parent;
            engine::Transform& root = scene.transform();
            EXPECT_EQ(TextAt(root, at + "/Left/Bottom/club_rank/club_rank"), c.rankText);
            EXPECT_EQ(TextAt(root, at + "/Left/Top/club_type/bg/type"), c.type);
            EXPECT_EQ(TextAt(root, at + "/Left/Top/club_members/bg/members"), "3/30");
            EXPECT_EQ(TextAt(root, at + "/Left/Top/club_score/bg/score"), "5000000000");
            EXPECT_EQ(TextAt(root, at + "/Left/Top/club_low"), "Joins from level 12");
            engine::ui::Text* name = nullptr;
            ASSERT_TRUE(TransformExtension::FindType(root, at + "/Left/Top/club_name", name));
            EXPECT_EQ(name->text(), "<b>Bold</b>");
            // With rich text off the tags stay visible as typed; with it on, the name would be
            // drawn bold although its text compares equal.
            EXPECT_FALSE(name->richText);
            EXPECT_EQ(TextAt(root, at + "/right/moto_bg/moto"), "We <color=red>win</color>");
        }
    }
}

TEST_F(ClubSceneTest, OnlyTheChairmanHasSettingsAndLiveMemberRowsAndTheOwnRowHasNoAction) {
    struct Case {
        const char* name;
        bool chairman;
    };
    for (const Case c : {Case{"chairman", true}, Case{"member", false}}) {
        SCOPED_TRACE(c.name);
        // When the player is not the chairman, "p2" is, so the club has a chairman in both cases.
        KeepThree(c.chairman ? Me() : "p2");
        ClubScene& scene = Open();
        EXPECT_EQ(Shown(scene.transform(), "Canvas/Background/Club/Left/Bottom/setting_btn"), c.chairman);
        const auto rows = Rows(scene);
        ASSERT_EQ(rows.size(), 3u);
        for (ListViewItem* row : rows) {
            // The own row's template has no "pointer" node. That tells the rows apart by template,
            // and the name check then confirms that the right member got it.
            const bool own = row->transform().Find("pointer") == nullptr;
            SCOPED_TRACE(TextAt(row->transform(), "name") + " " + row->gameObject().name());
            EXPECT_EQ(own, TextAt(row->transform(), "name") == "Me");
            engine::ui::Button* button = RowButton(*row);
            ASSERT_NE(button, nullptr);
            // Live needs both conditions: the chairman sees two live rows and one dead, a plain
            // member three dead ones.
            EXPECT_EQ(button->interactable(), c.chairman && !own);
        }
        // The first row is the first member kept, whose rank KeepThree set to 1.
        EXPECT_EQ(TextAt(rows[0]->transform(), "rank"), "1");
        MySceneManager::GetDefault().Close();
        // The next case opens the screen anew, so the old one gets time to close first.
        world_.RunSeconds(1);
    }
}

TEST_F(ClubSceneTest, AMemberCountAboveTheEntriesBuildsOnlyTheRowsThatExist) {
    // The record claims nine members but holds three; building rows by the claimed number would
    // read past the entries.
    KeepThree(Me(), 9);
    ClubScene& scene = Open();
    EXPECT_EQ(Rows(scene).size(), 3u);
}

TEST_F(ClubSceneTest, AHandOverAnsweredYesMakesTheTargetChairmanAndHidesSettingsBeforeAnyReload) {
    KeepThree(Me());
    ClubScene& scene = Open();
    server_.Script(k427, Reply::Bytes(Ok()));
    // The download that follows would bring the old roles back; hold it so the local change shows.
    server_.Script(k411, Reply::Status(502));
    int changed = 0;
    auto watch = Team().onSelfTeamChanged.Subscribe([&] { ++changed; });
    // The markup in the name checks that a player's name cannot restyle the question.
    CL::Member target = MemberOf("p2", 3, "<b>Two</b>");
    scene.AskTransfer(target);
    world_.RunFrames(2);
    auto* box = MySceneManager::GetDefault().GetScenes().back();
    // A zero-width space after each "<" of the name breaks its tags, so they are drawn as text,
    // while the box's own color tag around it stays whole and works.
    EXPECT_NE(TextAt(box->transform(), MessageBoxScene::kDesc).find("<color=#C5FFF2> <\u200Bb>Two<\u200B/b> </color>"),
              std::string::npos);
    const size_t before = Arrived(k427);
    Answer(true);
    // Stops at the first change notice, so the check that follows sees the screen as the local
    // role change left it.
    ASSERT_TRUE(PumpUntil([&] { return changed > 0; }));
    EXPECT_FALSE(Shown(scene.transform(), "Canvas/Background/Club/Left/Bottom/setting_btn"));
    world_.RunFrames(1);
    EXPECT_EQ(Arrived(k427), before + 1);
    // Roles are swapped in the kept record itself: "p2" holds the chairman role and everyone else,
    // the player included, drops to 3.
    EXPECT_FALSE(Team().IsChairman());
    for (const auto& m : club_records::Items(Team().OwnClub()->Members))
        EXPECT_EQ(m.Role, club_records::Text(m.PlayerId) == "p2" ? ConstHelper::Chairman : 3);
    EXPECT_FALSE(Shown(scene.transform(), "Canvas/Background/Club/Left/Bottom/setting_btn"));
    for (ListViewItem* row : Rows(scene)) EXPECT_FALSE(RowButton(*row)->interactable());
    // The whole list is compared, so the failed download must not add a toast of its own.
    EXPECT_EQ(toasts_, std::vector<std::string>{"message_transfer_player_success"});
}

TEST_F(ClubSceneTest, AnsweringNoSendsNothingAndTheBoxClosesFirst) {
    KeepThree(Me());
    ClubScene& scene = Open();
    // Counted with the club screen open, so one more means exactly the question box.
    const size_t screens = MySceneManager::GetDefault().SceneCount();
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        // Both routes are summed, so neither question may send either request. The count is read
        // anew for each round.
        const size_t sent = Arrived(k427) + Arrived("/container/club/409");
        if (which == 0) scene.AskTransfer(MemberOf("p2", 3));
        else scene.AskLeave();
        world_.RunFrames(2);
        EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), screens + 1);
        Answer(false);
        // A second is enough for the box to close and for a wrongly sent request to arrive, so
        // both checks below are fair.
        world_.RunSeconds(1);
        EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), screens);
        EXPECT_EQ(Arrived(k427) + Arrived("/container/club/409"), sent);
    }
    EXPECT_TRUE(Team().IsChairman());
}

TEST_F(ClubSceneTest, TheFirstPollRunsAtTenSecondsOfGameTimeAndAClosedScreenStopsPolling) {
    KeepThree(Me());
    server_.Script(k411, Reply::Bytes(Encoded(*Team().ClubResponse())));
    // Taken before the screen opens, since the poll is measured from there. Open() is not used
    // because it spends game time before it returns.
    const double opened = world_.world().time().time;
    ASSERT_NE(ClubHooks::Get().OpenScreen(ClubScreen::ClubScene), nullptr);
    world_.RunFrames(1);
    // The screen fetches messages once on opening; that request is the 1 in the counts below, and
    // the first poll is the second.
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k417) >= 1 && Idle(417); }));
    EXPECT_EQ(Arrived(k417), 1u);
    // Steps the world by its own clock, so the times are game time and do not depend on how fast
    // the test runs.
    const auto runTo = [&](double at) {
        while (world_.world().time().time < opened + at) world_.Step();
    };
    runTo(9.9);
    // Idle as well as the count, because a request already started would not show in the arrivals
    // yet.
    EXPECT_TRUE(Idle(417));
    EXPECT_EQ(Arrived(k417), 1u);
    // Just past ten seconds, with a small margin so that the step which crosses the mark is surely
    // run.
    runTo(10.05);
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k417) > 1u; }));
    EXPECT_EQ(Arrived(k417), 2u);
    MySceneManager::GetDefault().Close();
    // Twelve seconds hold a whole further poll period, so a timer that outlived the screen would
    // have sent a third request.
    world_.RunSeconds(12);
    ASSERT_TRUE(PumpUntil([&] { return Idle(417); }));
    EXPECT_EQ(Arrived(k417), 2u);
}

TEST_F(ClubSceneTest, AReloadWithoutAClubClosesTheScreen) {
    KeepThree(Me());
    ClubScene& scene = Open();
    // The handle turns null once the scene is destroyed, which the plain reference cannot tell;
    // the reference must not be used after the reload.
    engine::Handle<ClubScene> kept(&scene);
    // A success code with no club in it means that the player belongs to none, unlike a failed
    // call, which says nothing about it.
    CL::MyClubResponse none;
    none.ErrorCode = 1;
    server_.Script(k411, Reply::Bytes(Encoded(none)));
    Team().DownloadMyTeam();
    ASSERT_TRUE(PumpUntil([&] { return !Team().OwnClub(); }));
    // Closing takes time after the club is gone, so the handle is read a second later.
    world_.RunSeconds(1);
    // The client's routing then opens the entry popup; its own tests cover that.
    EXPECT_EQ(kept.get(), nullptr);
}


// The ids in row order, so one comparison covers which rows exist and where they stand.
std::vector<std::string> Ids(const ClubScene& scene) {
    std::vector<std::string> out;
    for (const auto& row : scene.chatRows()) out.push_back(row.id);
    return out;
}

TEST_F(ClubSceneTest, AsksMergeIntoTheChatInPlaceAppendedUpdatedOrRemoved) {
    KeepThree(Me());
    ClubScene& scene = Open();
    ASSERT_NE(scene.chatList(), nullptr);
    // The last argument is the number of answers; without a further one an ask is complete at 2.
    // So "done" is finished on arrival and gets no row.
    scene.OnAskListChanged({AskOf("a1", "p2", 0), AskOf("done", "p3", 2)});
    // Complete when first seen: not shown.
    EXPECT_EQ(Ids(scene), (std::vector<std::string>{"a1"}));
    // Two answers complete "a1", but it already has a row, so it is updated in place and kept;
    // "a2" is new and goes to the end.
    scene.OnAskListChanged({AskOf("a1", "p2", 2), AskOf("a2", Me(), 1)});
    EXPECT_EQ(Ids(scene), (std::vector<std::string>{"a1", "a2"}));
    EXPECT_EQ(scene.chatRows()[0].help->ResponseCount, 2);
    // Each call carries the full list, so an ask that is absent from it loses its row.
    scene.OnAskListChanged({AskOf("a2", Me(), 1)});
    EXPECT_EQ(Ids(scene), (std::vector<std::string>{"a2"}));
    scene.OnAskListChanged({AskOf("a2", Me(), 1), AskOf("a3", "p2", 1)});
    EXPECT_EQ(Ids(scene), (std::vector<std::string>{"a2", "a3"}));
}

// Message rows arrive after ask rows; a tab change, whichever tab, gathers the messages first and the
// asks after them, each in the order it had, and shows the last row.
TEST_F(ClubSceneTest, ATabChangePutsMessagesFirstThenAsksEachKeepingItsOrder) {
    KeepThree(Me());
    ClubScene& scene = Open();
    ASSERT_NE(scene.chatList(), nullptr);
    // The opening fetches answer first, so they do not overwrite the rows made here.
    ASSERT_TRUE(PumpUntil([&] { return Idle(417) && Idle(503); }));
    // Scripts the given ids as the newest messages and fetches them at once, without waiting for
    // the poll, so a test decides exactly when message rows arrive between ask rows.
    auto fetch = [&](std::vector<std::string> ids) {
        CL::GetMessageResponse reply;
        reply.ErrorCode = 1;
        std::vector<CL::Message> lines;
        for (size_t i = 0; i < ids.size(); ++i) {
            CL::Message m;
            m.MessageId = ids[i];
            // Each message is later than the one before it, so the order by time agrees with the
            // order in the list.
            m.Ticks = 637'000'000'000'000'000 + std::int64_t(i) * 600'000'000;
            m.Content = "hi";
            m.Author = MemberOf("p2", 3, "p2");
            lines.push_back(m);
        }
        reply.Messages = ListOf(std::move(lines));
        constexpr const char* k417 = "/container/club/417";
        server_.Script(k417, Reply::Bytes(Encoded(reply)));
        const size_t before = Arrived(k417);
        Team().GetLatestClubMessage("c1");
        // Comparing with the earlier count keeps a request already answered from ending the wait.
        ASSERT_TRUE(PumpUntil([&] { return Arrived(k417) > before && Idle(417); }));
        world_.RunFrames(1);
    };
    fetch({"m1"});
    scene.OnAskListChanged({AskOf("a1", "p2", 0)});
    // "m1" is sent again and must not get a second row; only "m2" is new, and it lands behind
    // "a1". That gives the mixed order m1, a1, m2, a2 which the tab change then sorts out.
    fetch({"m1", "m2"});
    scene.OnAskListChanged({AskOf("a1", "p2", 0), AskOf("a2", "p3", 1)});
    ASSERT_EQ(Ids(scene), (std::vector<std::string>{"m1", "a1", "m2", "a2"}));

    UITabView* tabs = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(scene.transform(), "Canvas/Background", tabs));
    tabs->SetIndex(0);
    world_.RunFrames(2);
    // "m2" moves ahead of "a1", while m1 before m2 and a1 before a2 stay as they were.
    EXPECT_EQ(Ids(scene), (std::vector<std::string>{"m1", "m2", "a1", "a2"}));
    // Already in order: another change keeps it.
    tabs->SetIndex(2);
    world_.RunFrames(2);
    EXPECT_EQ(Ids(scene), (std::vector<std::string>{"m1", "m2", "a1", "a2"}));
}

TEST_F(ClubSceneTest, AskRowsShowTheirCountsGiversHeartAndAGiveButtonNeverLiveOnTheOwnAsk) {
    KeepThree(Me());
    ClubScene& scene = Open();
    struct Case {
        const char* name;
        CL::AskForHelp ask;
        std::string helper;
        bool give;
        std::string heart;
        std::string hearts;  // the rising hearts' effect, none when empty
    };
    const std::string two = R"([{"PlayerId":"p2","PlayerName":"Two","Avatar":""},{"PlayerId":"p3","PlayerName":"p3","Avatar":""}])";
    // The heart's number follows the answers up to 4, so 7 answers show help_p_4. The effect
    // appears for 1, 2 and 3, and not for 0 or for the ask with 7. The button is dead on the
    // player's own ask and on the one with 7 of 5 answers. That last row also has a helper text
    // that cannot be parsed, and it must still be drawn.
    const Case cases[] = {
        {"another's open ask", AskOf("b1", "p2", 0), "", true, "help_p_0.png", ""},
        {"one given", AskOf("b2", "p3", 1), R"([{"PlayerId":"p2","PlayerName":"Two","Avatar":""}])", true, "help_p_1.png",
         "fx_xin_001"},
        {"two given", AskOf("b5", "p2", 2, 5), two, true, "help_p_2.png", "fx_xin_002"},
        {"three given", AskOf("b6", "p2", 3, 5), two, true, "help_p_3.png", "fx_xin_003"},
        {"own ask", AskOf("b3", Me(), 0), "", false, "help_p_0.png", ""},
        {"more answers than asked", AskOf("b4", "p2", 7, 5), "not json", false, "help_p_4.png", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CL::AskForHelp ask = c.ask;
        ask.Helper = c.helper;
        // Shown while open first, so that a completed count updates the row in place.
        CL::AskForHelp open = ask;
        // Opening at zero answers is needed for "b4": with 7 of 5 it would count as complete when
        // first seen and get no row at all.
        open.ResponseCount = 0;
        scene.OnAskListChanged({open});
        scene.OnAskListChanged({ask});
        world_.RunFrames(2);
        // Every case has its own id, and the list no longer holds the previous one, so the old row
        // is gone and index 0 is this ask.
        ASSERT_EQ(Ids(scene), std::vector<std::string>{club_records::Text(ask.HelpId)});
        ListViewItem* row = scene.chatList()->GetShownItemByItemIndex(0);
        ASSERT_NE(row, nullptr);
        engine::ui::Button* give = nullptr;
        ASSERT_TRUE(TransformExtension::FindType(row->transform(), "Content/Down/BG/layouts/helpe_btn", give));
        EXPECT_EQ(give->interactable(), c.give);
        engine::ui::Image* heart = nullptr;
        ASSERT_TRUE(TransformExtension::FindType(row->transform(), "Content/Down/BG/layouts/life", heart));
        ASSERT_NE(heart->sprite(), nullptr);
        EXPECT_EQ(heart->sprite()->name, c.heart);
        // Each redraw replaces the effect: one at most, and it follows the screen's visibility.
        const auto effects = heart->transform().children();
        // The row was drawn at least twice by now, so an effect that was added without removing
        // the last would show as an extra child.
        ASSERT_EQ(effects.size(), c.hearts.empty() ? 0u : 1u);
        if (!c.hearts.empty()) {
            engine::GameObject& fx = effects[0]->gameObject();
            // Searching backwards from position 0 can match only at the start, so this is a prefix
            // test that allows for anything appended to the name.
            EXPECT_EQ(fx.name().rfind(c.hearts, 0), 0u) << fx.name();
            EXPECT_EQ(fx.transform().localScale().x, 100.0f);
            EXPECT_NE(fx.GetComponent<VisableWithSceneUI>(), nullptr);
        }
        const std::string text = TextAt(row->transform(), "Content/Down/BG/Message");
        if (club_records::Text(ask.PlayerId) == "p2") {
            // The space in the name is a no-break one, U+00A0, which keeps a line break from
            // splitting the name.
            EXPECT_NE(text.find("Two\u00A0Words"), std::string::npos) << text;
        }
    }
}

TEST_F(ClubSceneTest, ASendKeepsOneLineInFlightAndAFailedSendPutsItsTextBack) {
    KeepThree(Me());
    ClubScene& scene = Open();
    engine::ui::InputField* field = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(scene.transform(), "Canvas/Background/Chat/InputField", field));
    constexpr const char* k416 = "/container/club/416";
    const size_t before = Arrived(k416);
    // The field is still empty, so nothing may be sent.
    scene.Send();
    world_.RunFrames(1);
    EXPECT_EQ(Arrived(k416), before);

    server_.Script(k416, Reply::Status(502));
    field->SetText("first");
    scene.Send();
    // Cleared at once, before any answer, which is why a failure has to put the text back.
    EXPECT_EQ(field->text(), "");
    field->SetText("second");
    scene.Send();
    // "first" is still in flight, so this send is refused and the text stays in the field for
    // another try.
    EXPECT_EQ(field->text(), "second");
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k416) > before && Idle(416); }));
    EXPECT_EQ(Arrived(k416), before + 1);
    // "first" failed, but the field holds newer text, and that must not be overwritten. Only an
    // empty field gets the failed line back, as "third" shows below.
    EXPECT_EQ(field->text(), "second");
    field->SetText("");
    // Scripted again, because the earlier failure has been used by "first".
    server_.Script(k416, Reply::Status(502));
    field->SetText("third");
    scene.Send();
    // One arrival is already counted for "first", so the wait asks for a second.
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k416) > before + 1 && Idle(416); }));
    EXPECT_EQ(field->text(), "third");
}


TEST_F(ClubSceneTest, AnotherClubShowsTheGivenRecordThenTheFreshOneAndJoinsWithTheFreshRecord) {
    KeepThree(Me());
    CL::Club given;
    given.ClubId = "other";
    given.ClubName = "Old name";
    given.MemberCount = 1;
    given.MemberLimit = 30;
    club_records::Put(given.Members, std::vector<CL::Member>{MemberOf("x1", 1, "Xena")});
    // Starts as a copy of the given record, so only the fields changed below can tell the two
    // apart on screen.
    CL::Club fresh = given;
    fresh.ClubName = "New name";
    fresh.Private = true;
    // Far above the player's level, so a join judged by the fresh record is refused; the given
    // record sets no such minimum.
    fresh.MinLevel = 99;
    club_records::Put(fresh.Members, std::vector<CL::Member>{MemberOf("x1", 1, "Xena"), MemberOf("x2", 3, "Yuri")});
    CL::ClubInfoResponse reply;
    reply.ErrorCode = 1;
    reply.Club = fresh;
    server_.Script("/container/club/412", Reply::Bytes(Encoded(reply)));
    BaseScene* opened = OtherClubScene::Open(given);
    auto* scene = dynamic_cast<OtherClubScene*>(opened);
    ASSERT_NE(scene, nullptr);
    engine::Transform& root = scene->transform();
    // Read before the world is pumped, so the reply cannot have been drawn yet and the name must
    // come from the given record.
    EXPECT_EQ(TextAt(root, "Canvas/Background/Club/Left/Top/club_name"), "Old name");
    EXPECT_TRUE(Shown(root, "Canvas/Background/Club/loading"));
    // The loading node goes off once the reply is in, which makes it the signal that the fresh
    // record has been taken.
    ASSERT_TRUE(PumpUntil([&] { return !Shown(root, "Canvas/Background/Club/loading"); }));
    world_.RunFrames(2);
    EXPECT_EQ(TextAt(root, "Canvas/Background/Club/Left/Top/club_name"), "New name");
    // The fresh record is private, so the button offers a request.
    EXPECT_EQ(TextAt(root, "Canvas/Background/Club/Left/Bottom/join_btn/Text"), "Request");
    ListView* list = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(root, "Canvas/Background/Club/right/member_bg/top", list));
    // Two members are in the fresh record and one in the given, so the count shows that the list
    // was refilled as well.
    EXPECT_EQ(list->itemCount(), 2);
    // The fresh record's level rule answers the join: the player is at level 10.
    engine::ui::Button* join = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(root, "Canvas/Background/Club/Left/Bottom/join_btn", join));
    join->onClick().Invoke();
    EXPECT_EQ(toasts_, std::vector<std::string>{"message_join_club_low_level"});
}


// Covers from up to, but not including, from + count: ClubsOf(7, 10) gives "t7" to "t16". Ranks
// are one above the index, and the same index gives the same id in every call, which is how two
// pages can overlap.
std::vector<CL::Club> ClubsOf(int from, int count) {
    std::vector<CL::Club> out;
    for (int i = from; i < from + count; ++i) {
        CL::Club c;
        c.ClubId = "t" + std::to_string(i);
        c.ClubName = "Top " + std::to_string(i);
        c.Rank = i + 1;
        out.push_back(c);
    }
    return out;
}

TEST_F(ClubSceneTest, TopClubPagesAddOnlyNewClubsAndKeepALoadingRowAfterMoreThanNine) {
    struct Case {
        const char* name;
        std::vector<CL::Club> first;
        std::vector<CL::Club> second;
        size_t results;
        int items;
    };
    // Ten new clubs give ten rows and a loading row, so 11 items; nine give no loading row. In the
    // last case the second page repeats t7, t8 and t9, so 10 + 10 - 3 = 17 clubs are listed, and
    // with only seven new ones on that page the loading row is gone.
    const Case cases[] = {
        {"ten", ClubsOf(0, 10), {}, 10, 11},
        {"nine", ClubsOf(0, 9), {}, 9, 9},
        {"ten with three listed", ClubsOf(0, 10), ClubsOf(7, 10), 17, 17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KeepThree(Me());
        ClubScene& scene = Open();
        ASSERT_NE(scene.topList(), nullptr);
        scene.OnTopChanged(c.first);
        // An empty second page means that there is none, so the call is skipped; it does not test
        // an empty reply.
        if (!c.second.empty()) scene.OnTopChanged(c.second);
        EXPECT_EQ(scene.results().size(), c.results);
        EXPECT_EQ(scene.topList()->itemCount(), c.items);
        // A page that has been taken ends the loading state, so a later one can be asked for, and
        // the panel's loading node is hidden with it.
        EXPECT_EQ(scene.loadStatus(), ClubScene::LoadStatus::None);
        EXPECT_FALSE(Shown(scene.transform(), "Canvas/Background/Leaderboard/loading"));
        MySceneManager::GetDefault().Close();
        world_.RunSeconds(1);
    }
}

}  // namespace
}  // namespace kestova
