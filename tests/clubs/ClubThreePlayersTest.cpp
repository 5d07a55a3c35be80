// Three players in one club over real HTTP: this device runs the client and its club screen on the
// fixed-step clock; the other two post their records straight to the club service.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "clubs/ClubPopups.h"
#include "clubs/ClubRecords.h"
#include "clubs/ClubScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/ConstHelper.h"
#include "framework/TransformExtension.h"
#include "protocol/BaseResponse.h"
#include "tests/clubs/ClubScreenFixture.h"
#include "tests/server/ServerTestSupport.h"
#include "ui/ListView.h"
#include "ui/MessageBoxScene.h"

namespace kestova {
namespace {

namespace ST = server::test;

constexpr const char* kSettings = "Canvas/Background/Club/Left/Bottom/setting_btn";

// Runs the client against a live service on a local port, with this device as one player and p2
// and p3 as plain HTTP senders. A test makes a club with MakeClub, opens the screen with Open,
// lets the others act through the service, and moves the fixed-step clock with RunTo to either
// side of the ten-second poll. What the device shows is often checked against what another player
// reads back from the service.
class ClubThreePlayersTest : public ClubScreenFixture {
protected:
    void SetUp() override {
        ClubScreenFixture::SetUp();
        if (HasFatalFailure()) return;
        // The service is a member and already running here, so its port is known. The client has
        // to be pointed at it before a test makes its first call.
        ApiHelper::Get().UseSettings(
            ApiHelper::SettingsFor("http://127.0.0.1:" + std::to_string(service_.port()), LocalConfig{}));
        self_ = std::make_unique<ST::Player>(service_, Me());
        // Part of this device's id goes into the other ids, which ties their names to this run's
        // player.
        p2_ = std::make_unique<ST::Player>(service_, "p2-" + Me().substr(0, 8));
        p3_ = std::make_unique<ST::Player>(service_, "p3-" + Me().substr(0, 8));
    }
    // The commands the club screen tests wait for: 411, 417 and 503 fetch, 416 sends a line and
    // 501 asks for help. A wait on this covers no other command, so a new call made by the screen
    // has to be added here.
    bool AllIdle() { return Idle(411) && Idle(417) && Idle(503) && Idle(416) && Idle(501) && Idle(502); }
    void Await(int command, const std::function<void()>& send) {
        send();
        // Steps once before waiting, so that a call which starts during a step is running before
        // Idle is asked.
        world_.Step();
        ASSERT_TRUE(PumpUntil([&] { return Idle(command); }));
        world_.RunFrames(2);
    }

    // The club made by `chairman` (this device when null), the other players joining it.
    std::string MakeClub(ST::Player* chairman, std::vector<ST::Player*> joining) {
        CL::CreateRequest create;
        create.ClubName = "Kestrels";
        create.ClubIcon = "club_icon_3";
        create.MinLevel = 1;
        create.Level = 10;
        create.PlayerId = chairman ? chairman->id : Me();
        create.PlayerName = chairman ? chairman->id : "Me";
        ST::Player& maker = chairman ? *chairman : *self_;
        EXPECT_EQ(maker.Send<Zandrell::ProtoData::BaseResponse>("club", 401, create).ErrorCode, 1);
        std::string clubId;
        {
            CL::MyClubRequest mine;
            mine.PlayerId = maker.id;
            auto reply = maker.Send<CL::MyClubResponse>("club", 411, mine);
            if (reply.Club) clubId = club_records::Text(reply.Club->ClubId);
        }
        EXPECT_FALSE(clubId.empty());
        for (ST::Player* p : joining) {
            CL::RequestRequest join;
            join.PlayerId = p->id;
            join.PlayerName = p->id == Me() ? "Me" : p->id;
            join.ClubId = clubId;
            join.Level = 10;
            EXPECT_EQ(p->Send<CL::RequestResponse>("club", 405, join).ErrorCode, 1) << p->id;
        }
        // Comes after the posts, since the tokens are gathered from their replies.
        ShareTokens(*self_);
        return clubId;
    }
    // Requests posted for this device's id hand their token over; the client must send it too.
    static void ShareTokens(ST::Player& self) {
        for (const auto& [id, token] : self.tokens) ApiHelper::Get().KeepTokens("tokens:" + id + "=" + token);
    }
    // This device opens its club screen once the kept club is fresh and the opening fetches answered.
    ClubScene* Open() {
        Await(411, [&] { Team().DownloadMyTeam(); });
        EXPECT_TRUE(Team().OwnClub());
        auto* scene = dynamic_cast<ClubScene*>(ClubHooks::Get().OpenScreen(ClubScreen::ClubScene));
        EXPECT_NE(scene, nullptr);
        opened_ = world_.world().time().time;
        world_.RunFrames(1);
        EXPECT_TRUE(PumpUntil([&] { return AllIdle(); }));
        world_.RunFrames(2);
        return scene;
    }
    // Steps the fixed clock to `at` seconds after the screen opened.
    void RunTo(double at) {
        while (world_.world().time().time < opened_ + at) world_.Step();
    }
    // The caller picks the message id, so that Count can find the line's row later.
    void Say(ST::Player& p, const std::string& clubId, const std::string& id, const std::string& text) {
        CL::SendMessageToClubRequest send;
        send.PlayerId = p.id;
        send.PlayerName = p.id;
        send.ClubId = clubId;
        send.Content = text;
        send.MessageId = id;
        EXPECT_EQ(p.Send<Zandrell::ProtoData::BaseResponse>("club", 416, send).ErrorCode, 1);
    }
    // Returns a number and not a yes or no, so that a line shown twice is noticed.
    static int Count(const ClubScene& scene, const std::string& id) {
        int n = 0;
        for (const auto& row : scene.chatRows()) n += row.id == id;
        return n;
    }
    template <class T>
    static int OpenKind() {
        // The cast also counts types derived from T. Scenes on the front stack are not looked at.
        int n = 0;
        for (BaseScene* s : MySceneManager::GetDefault().GetScenes()) n += dynamic_cast<T*>(s) != nullptr;
        return n;
    }
    CL::MyClubResponse Mine(ST::Player& p) {
        CL::MyClubRequest request;
        request.PlayerId = p.id;
        return p.Send<CL::MyClubResponse>("club", 411, request);
    }

    // Members are built in this order and destroyed in reverse: the folder exists before the
    // service opens its database in it and outlives the service, and the players declared below go
    // before the service they talk to.
    ST::TempFolder db_;
    ST::Running service_{db_.path / "backend.db"};
    // Made in SetUp: the own id is known once the saved state is fresh.
    std::unique_ptr<ST::Player> self_, p2_, p3_;
    double opened_ = 0;
};

TEST_F(ClubThreePlayersTest, TheChairmanHasSettingsAndLiveRowsAndAMemberHasNeither) {
    struct Case {
        const char* name;
        bool chairman;
    };
    for (const Case c : {Case{"chairman", true}, Case{"member", false}}) {
        SCOPED_TRACE(c.name);
        // A fresh database for each side.
        ST::TempFolder db;
        // Used in place of the fixture's service for this row. The settings are switched to its
        // port, and the players below are new senders bound to it, with p2 and p3 keeping the
        // fixture's ids.
        ST::Running service{db.path / "backend.db"};
        ApiHelper::Get().UseSettings(
            ApiHelper::SettingsFor("http://127.0.0.1:" + std::to_string(service.port()), LocalConfig{}));
        ST::Player self(service, Me()), p2(service, p2_->id), p3(service, p3_->id);
        CL::CreateRequest create;
        create.ClubName = "Kestrels";
        create.ClubIcon = "club_icon_3";
        create.MinLevel = 1;
        create.Level = 10;
        ST::Player& maker = c.chairman ? self : p2;
        create.PlayerId = maker.id;
        create.PlayerName = maker.id;
        ASSERT_EQ(maker.Send<Zandrell::ProtoData::BaseResponse>("club", 401, create).ErrorCode, 1);
        CL::MyClubRequest mine;
        mine.PlayerId = maker.id;
        auto made = maker.Send<CL::MyClubResponse>("club", 411, mine);
        ASSERT_TRUE(made.Club);
        // As chairman this device is joined by p2 and p3; as member it joins p2's club together
        // with p3. Both ways give three rows.
        for (ST::Player* p : {c.chairman ? &p2 : &self, &p3}) {
            CL::RequestRequest join;
            join.PlayerId = p->id;
            join.PlayerName = p->id;
            join.ClubId = made.Club->ClubId;
            join.Level = 10;
            ASSERT_EQ(p->Send<CL::RequestResponse>("club", 405, join).ErrorCode, 1);
        }
        ShareTokens(self);
        ClubScene* scene = Open();
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(Team().IsChairman(), c.chairman);
        EXPECT_EQ(Shown(scene->transform(), kSettings), c.chairman);
        const auto rows = Rows(*scene);
        ASSERT_EQ(rows.size(), 3u);
        int own = 0;
        for (ListViewItem* row : rows) {
            // The own row is told by its lack of a "pointer" child.
            const bool isOwn = row->transform().Find("pointer") == nullptr;
            own += isOwn;
            // For the chairman the two other rows can be pressed and the own one cannot; for a
            // member none of the three can.
            EXPECT_EQ(RowButton(*row)->interactable(), c.chairman && !isOwn);
        }
        EXPECT_EQ(own, 1);
        // The screen has to be closed and its calls finished before the row ends, because the
        // service and its folder are destroyed there while the client would still be polling them.
        MySceneManager::GetDefault().Close();
        world_.RunSeconds(1);
        ASSERT_TRUE(PumpUntil([&] { return AllIdle(); }));
    }
}

TEST_F(ClubThreePlayersTest, AnotherPlayersLineAppearsAtTheTenSecondPollOnceAlsoWhenFetchedAgain) {
    const std::string clubId = MakeClub(nullptr, {p2_.get(), p3_.get()});
    ClubScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    ASSERT_LT(world_.world().time().time, opened_ + 9.0) << "the opening fetches took the poll's time";
    Say(*p2_, clubId, "line-p2", "hello from two");
    // Together with the stop at 10.05 this brackets the poll: at 9.9 the line is on the service
    // but not on the screen, and just after 10 the poll fetches it.
    RunTo(9.9);
    ASSERT_TRUE(PumpUntil([&] { return AllIdle(); }));
    EXPECT_EQ(Count(*scene, "line-p2"), 0) << "not before the poll";
    RunTo(10.05);
    ASSERT_TRUE(PumpUntil([&] { return Count(*scene, "line-p2") > 0 && AllIdle(); }));
    world_.RunFrames(2);
    EXPECT_EQ(Count(*scene, "line-p2"), 1);
    // The next poll brings it again when the newest mark is forgotten; the row stays one.
    Saved().SetGroupValue(ServerTeamHelper::ChatGroup(clubId), "_latestTicks", "0");
    RunTo(20.05);
    world_.Step();
    ASSERT_TRUE(PumpUntil([&] { return AllIdle(); }));
    world_.RunFrames(2);
    EXPECT_EQ(Count(*scene, "line-p2"), 1);
    // Its text is as sent.
    for (const auto& row : scene->chatRows()) {
        if (row.id == "line-p2" && row.message) {
            EXPECT_EQ(club_records::Text(row.message->Content), "hello from two");
        }
    }
}

TEST_F(ClubThreePlayersTest, ASecondSendWhileTheFirstIsUnansweredKeepsItsText) {
    MakeClub(nullptr, {p2_.get(), p3_.get()});
    ClubScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    engine::ui::InputField* field = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(scene->transform(), "Canvas/Background/Chat/InputField", field));
    field->SetText("first");
    scene->Send();
    // Read without a step in between: the field is emptied by the sending itself, not by the
    // reply.
    EXPECT_EQ(field->text(), "");
    field->SetText("second");
    // No step has run since the first send, so it cannot have been answered yet. This send is
    // refused and leaves the text in the field for the player to send later.
    scene->Send();
    EXPECT_EQ(field->text(), "second");
    ASSERT_TRUE(PumpUntil([&] { return AllIdle(); }));
    world_.RunFrames(2);
    // The first line's late reply must not clear what was typed after it.
    EXPECT_EQ(field->text(), "second");
    // The first line reached the club once; the second never went.
    auto seen = [&] {
        CL::GetLatestClubMessageRequest fetch;
        fetch.PlayerId = p2_->id;
        fetch.ClubId = Team().GetClubId();
        return p2_->Send<CL::GetMessageResponse>("club", 417, fetch);
    }();
    int first = 0, second = 0;
    if (seen.Messages)
        for (const auto* m : *seen.Messages) {
            first += m->Content == "first";
            second += m->Content == "second";
        }
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(ClubThreePlayersTest, AnExpelledPlayersOpenScreenClosesAtItsNextPollWithTheEntryPopup) {
    const std::string clubId = MakeClub(p2_.get(), {self_.get(), p3_.get()});
    ClubScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    // The handle turns null once the scene is destroyed, so the test can ask whether the screen is
    // gone without touching a dead pointer.
    engine::Handle<ClubScene> kept(scene);
    ASSERT_LT(world_.world().time().time, opened_ + 9.0) << "the opening fetches took the poll's time";
    // The chairman, p2, removes this player directly on the service. The device hears nothing of
    // it until its next poll, which is why the screen is still there at 9.9 seconds.
    CL::RemoveRequest remove;
    remove.PlayerId = p2_->id;
    remove.TargetId = Me();
    remove.ClubId = clubId;
    ASSERT_EQ(p2_->Send<Zandrell::ProtoData::BaseResponse>("club", 408, remove).ErrorCode, 1);
    RunTo(9.9);
    EXPECT_NE(kept.get(), nullptr) << "open until the poll";
    RunTo(10.05);
    ASSERT_TRUE(PumpUntil([&] { return kept.get() == nullptr && AllIdle(); }));
    world_.RunSeconds(1);
    EXPECT_EQ(OpenKind<ClubScene>(), 0);
    EXPECT_EQ(OpenKind<ClubTipScene>(), 1);
    EXPECT_FALSE(Team().OwnClub());
}

TEST_F(ClubThreePlayersTest, AHandOverLosesTheSettingsButtonBeforeAnyReload) {
    MakeClub(nullptr, {p2_.get(), p3_.get()});
    ClubScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    ASSERT_TRUE(Shown(scene->transform(), kSettings));
    CL::Member target;
    // The target is taken from the kept club, as a record with all its fields, because AskTransfer
    // takes a member and not an id.
    for (const auto& m : club_records::Items(Team().OwnClub()->Members))
        if (club_records::Text(m.PlayerId) == p2_->id) target = m;
    ASSERT_EQ(club_records::Text(target.PlayerId), p2_->id);
    int changed = 0;
    bool hiddenAtChange = false;
    auto watch = Team().onSelfTeamChanged.Subscribe([&] {
        // Looks at the button during the first change event alone. Later events may come from a
        // reload, and by then a hidden button would not show that the hand-over itself removed it.
        if (++changed == 1) hiddenAtChange = !Shown(scene->transform(), kSettings);
    });
    scene->AskTransfer(target);
    world_.RunFrames(2);
    // The hand-over is sent after the question is answered with yes; the frames before this let
    // the question open.
    Answer(true);
    ASSERT_TRUE(PumpUntil([&] { return changed > 0; }));
    EXPECT_TRUE(hiddenAtChange);
    EXPECT_FALSE(Shown(scene->transform(), kSettings));
    ASSERT_TRUE(PumpUntil([&] { return AllIdle(); }));
    world_.RunFrames(2);
    EXPECT_FALSE(Team().IsChairman());
    EXPECT_FALSE(Shown(scene->transform(), kSettings));
    for (ListViewItem* row : Rows(*scene)) EXPECT_FALSE(RowButton(*row)->interactable());
    bool p2Chairs = false;
    // Asks the service as p2, so the new role is confirmed there and not just assumed by this
    // device.
    const auto p2Club = Mine(*p2_);
    ASSERT_TRUE(p2Club.Club && p2Club.Club->Members);
    for (const auto* m : *p2Club.Club->Members) p2Chairs |= m->PlayerId == p2_->id && m->Role == ConstHelper::Chairman;
    EXPECT_TRUE(p2Chairs);
}

TEST_F(ClubThreePlayersTest, AnAskCountsDownAnotherMembersAskIsGivenFromItsRowAndTheOwnAskOffersNoGive) {
    const std::string clubId = MakeClub(nullptr, {p2_.get(), p3_.get()});
    ClubScene* scene = Open();
    ASSERT_NE(scene, nullptr);
    engine::ui::Button* request = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(scene->transform(), "Canvas/Background/Chat/request_btn", request));
    ASSERT_TRUE(request->interactable());
    // Kept from before the press, to show that the countdown replaces the button's label.
    const std::string idle = TextAt(scene->transform(), "Canvas/Background/Chat/request_btn/Text");
    request->onClick().Invoke();
    world_.Step();
    ASSERT_TRUE(PumpUntil([&] { return AllIdle(); }));
    world_.RunFrames(2);
    EXPECT_FALSE(request->interactable()) << "counting down to the next ask";
    EXPECT_NE(TextAt(scene->transform(), "Canvas/Background/Chat/request_btn/Text"), idle);

    CL::AskForHelpRequest ask;
    ask.PlayerId = p2_->id;
    ask.PlayerName = p2_->id;
    ask.Title = "title_request_life";
    ask.Description = "message_request_life";
    ask.RequiredCount = 2;
    ask.ClubId = clubId;
    ask.Timeout = 7200;
    ASSERT_EQ(p2_->Send<Zandrell::ProtoData::BaseResponse>("club", 501, ask).ErrorCode, 1);
    // The ask by p2 went straight to the service, so it takes the poll at ten seconds to bring it
    // to this screen.
    RunTo(10.05);
    // Finds the asker's record in chatRows and uses its position as the item index in the chat
    // list, so both have to keep the same order. Null means there is no such row, and the wait
    // below then goes on.
    const auto rowOf = [&](const std::string& asker) -> ListViewItem* {
        const auto& rows = scene->chatRows();
        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].help && club_records::Text(rows[i].help->PlayerId) == asker)
                return scene->chatList()->GetShownItemByItemIndex(static_cast<int>(i));
        return nullptr;
    };
    ASSERT_TRUE(PumpUntil([&] { return rowOf(p2_->id) && rowOf(Me()) && AllIdle(); }));
    world_.RunFrames(2);
    // A missing button is recorded as a failure but still returned as null, so the caller has to
    // check the pointer before using it.
    const auto giveOf = [&](ListViewItem* row) {
        engine::ui::Button* give = nullptr;
        EXPECT_TRUE(TransformExtension::FindType(row->transform(), "Content/Down/BG/layouts/helpe_btn", give));
        return give;
    };
    engine::ui::Button* own = giveOf(rowOf(Me()));
    engine::ui::Button* theirs = giveOf(rowOf(p2_->id));
    ASSERT_TRUE(own && theirs);
    EXPECT_FALSE(own->interactable());
    ASSERT_TRUE(theirs->interactable());
    theirs->onClick().Invoke();
    // Checked before the world steps, so the press itself disables the button and a second press
    // cannot come in ahead of the reply.
    EXPECT_FALSE(theirs->interactable()) << "one give per press";
    world_.Step();
    ASSERT_TRUE(PumpUntil([&] { return AllIdle(); }));
    CL::ListHelpRequest list;
    list.PlayerId = p2_->id;
    list.ClubId = clubId;
    const auto listed = p2_->Send<CL::ListHelpResponse>("club", 503, list);
    // Starts at -1 to keep two failures apart: -1 means the ask was not listed at all, 0 that it
    // was listed but nothing was given. One press has to make it 1.
    int given = -1;
    if (listed.HelpList)
        for (const auto* a : *listed.HelpList)
            if (a->PlayerId == p2_->id) given = a->ResponseCount;
    EXPECT_EQ(given, 1);
}

}  // namespace
}  // namespace kestova
