// The own club's screen built from its shipped template: summaries, member rows by role, the chairman's
// hand-over, the club-changed redraw and the poll on game time.
#include <gtest/gtest.h>

#include "engine/assets/BundlePacker.h"
#include "framework/LocalizationHelper.h"
#include "clubs/ClubRecords.h"
#include "clubs/ClubScene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/ConstHelper.h"
#include "framework/TransformExtension.h"
#include "protocol/BaseResponse.h"
#include "tests/clubs/ClubFixture.h"
#include "ui/ListView.h"
#include "ui/MessageBoxScene.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;
constexpr const char* k411 = "/container/club/411";
constexpr const char* k417 = "/container/club/417";
constexpr const char* k427 = "/container/club/427";

std::string Ok() {
    Zandrell::ProtoData::BaseResponse reply;
    reply.ErrorCode = 1;
    return Encoded(reply);
}

class ClubSceneTest : public ClubContentFixture {
protected:
    void SetUp() override {
        ClubContentFixture::SetUp();
        const char* dir = std::getenv("KESTOVA_CONTENT_DIR");
        LocalizationHelper::Clear();
        auto entries = engine::CollectBundleEntries(std::filesystem::path(dir) / "bundles" / "local.assetbundle");
        ASSERT_TRUE(entries);
        auto bytes = engine::WriteBundle("local.assetbundle", std::move(*entries));
        ASSERT_TRUE(bytes);
        engine::AssetBundles::Instance().LoadFromMemory(std::move(*bytes), "local.assetbundle");
    }

    // Me, "p2" and "p3"; the chairman is given by id.
    void KeepThree(const std::string& chairman, std::int32_t memberCount = 3) {
        std::vector<CL::Member> members;
        for (const std::string& id : {Me(), std::string("p2"), std::string("p3")}) {
            CL::Member m = MemberOf(id, id == chairman ? ConstHelper::Chairman : 3, id == Me() ? "Me" : id);
            m.Rank = static_cast<std::int32_t>(members.size()) + 1;
            members.push_back(m);
        }
        KeepClub("c1", std::move(members), memberCount);
    }
    // The opening reload answers with the kept club.
    ClubScene& Open() {
        server_.Script(k411, Reply::Bytes(Encoded(*Team().ClubResponse())));
        auto* scene = dynamic_cast<ClubScene*>(ClubSeams::Get().OpenScreen(ClubScreen::ClubScene));
        EXPECT_NE(scene, nullptr);
        const size_t sent = Arrived(k411);
        EXPECT_TRUE(PumpUntil([&] { return Arrived(k411) > sent && Idle(411); }));
        world_.RunFrames(2);
        return *scene;
    }
    bool Idle(int command) {
        return !ApiHelper::Get().IsRunning(
            ApiHelper::CallIdentity(true, ApiHelper::Get().settings().TeamServer, command));
    }
    static std::string TextAt(engine::Transform& root, const std::string& path) {
        engine::ui::Text* label = nullptr;
        return TransformExtension::FindType(root, path, label) ? label->text() : "<missing>";
    }
    static bool Shown(engine::Transform& root, const std::string& path) {
        engine::Transform* at = root.Find(path);
        return at && at->gameObject().activeSelf();
    }
    static std::vector<ListViewItem*> Rows(ClubScene& scene) {
        return scene.memberList() ? scene.memberList()->shownItems() : std::vector<ListViewItem*>{};
    }
    static engine::ui::Button* RowButton(ListViewItem& row) { return row.gameObject().GetComponent<engine::ui::Button>(); }
    // Answers the open question: yes is its first button.
    void Answer(bool yes) {
        auto scenes = MySceneManager::GetDefault().GetScenes();
        ASSERT_FALSE(scenes.empty());
        engine::Transform* buttons = scenes.back()->transform().Find(MessageBoxScene::kButtons);
        ASSERT_NE(buttons, nullptr);
        ASSERT_GE(buttons->children().size(), 2u);
        auto* button = buttons->children()[yes ? 0 : 1]->gameObject().GetComponentInChildren<engine::ui::Button>(true);
        ASSERT_NE(button, nullptr);
        button->onClick().Invoke();
        world_.RunFrames(2);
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
    const Case cases[] = {{"ranked public", 7, false, "7", "Public"},
                          {"unranked private", 0, true, "#", "Private"},
                          {"negative rank", -3, false, "#", "Public"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CL::Club club = *Team().OwnClub();
        club.Rank = c.rank;
        club.Private = c.isPrivate;
        club.ClubName = "<b>Bold</b>";
        club.ClubDescription = "We <color=red>win</color>";
        club.MinLevel = 12;
        club.MemberCount = 3;
        club.MemberLimit = 30;
        club.TotalLevel = 5000000000LL;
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
        KeepThree(c.chairman ? Me() : "p2");
        ClubScene& scene = Open();
        EXPECT_EQ(Shown(scene.transform(), "Canvas/Background/Club/Left/Bottom/setting_btn"), c.chairman);
        const auto rows = Rows(scene);
        ASSERT_EQ(rows.size(), 3u);
        for (ListViewItem* row : rows) {
            const bool own = row->transform().Find("pointer") == nullptr;
            SCOPED_TRACE(TextAt(row->transform(), "name") + " " + row->gameObject().name());
            EXPECT_EQ(own, TextAt(row->transform(), "name") == "Me");
            engine::ui::Button* button = RowButton(*row);
            ASSERT_NE(button, nullptr);
            EXPECT_EQ(button->interactable(), c.chairman && !own);
        }
        EXPECT_EQ(TextAt(rows[0]->transform(), "rank"), "1");
        MySceneManager::GetDefault().Close();
        world_.RunSeconds(1);
    }
}

TEST_F(ClubSceneTest, AMemberCountAboveTheEntriesBuildsOnlyTheRowsThatExist) {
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
    CL::Member target = MemberOf("p2", 3, "<b>Two</b>");
    scene.AskTransfer(target);
    world_.RunFrames(2);
    auto* box = MySceneManager::GetDefault().GetScenes().back();
    EXPECT_NE(TextAt(box->transform(), MessageBoxScene::kDesc).find("<color=#C5FFF2> <\u200Bb>Two<\u200B/b> </color>"),
              std::string::npos);
    const size_t before = Arrived(k427);
    Answer(true);
    ASSERT_TRUE(PumpUntil([&] { return changed > 0; }));
    EXPECT_FALSE(Shown(scene.transform(), "Canvas/Background/Club/Left/Bottom/setting_btn"));
    world_.RunFrames(1);
    EXPECT_EQ(Arrived(k427), before + 1);
    EXPECT_FALSE(Team().IsChairman());
    for (const auto& m : club_records::Items(Team().OwnClub()->Members))
        EXPECT_EQ(m.Role, club_records::Text(m.PlayerId) == "p2" ? ConstHelper::Chairman : 3);
    EXPECT_FALSE(Shown(scene.transform(), "Canvas/Background/Club/Left/Bottom/setting_btn"));
    for (ListViewItem* row : Rows(scene)) EXPECT_FALSE(RowButton(*row)->interactable());
    EXPECT_EQ(toasts_, std::vector<std::string>{"message_transfer_player_success"});
}

TEST_F(ClubSceneTest, AnsweringNoSendsNothingAndTheBoxClosesFirst) {
    KeepThree(Me());
    ClubScene& scene = Open();
    const size_t screens = MySceneManager::GetDefault().SceneCount();
    for (int which = 0; which < 2; ++which) {
        SCOPED_TRACE(which);
        const size_t sent = Arrived(k427) + Arrived("/container/club/409");
        if (which == 0) scene.AskTransfer(MemberOf("p2", 3));
        else scene.AskLeave();
        world_.RunFrames(2);
        EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), screens + 1);
        Answer(false);
        world_.RunSeconds(1);
        EXPECT_EQ(MySceneManager::GetDefault().SceneCount(), screens);
        EXPECT_EQ(Arrived(k427) + Arrived("/container/club/409"), sent);
    }
    EXPECT_TRUE(Team().IsChairman());
}

TEST_F(ClubSceneTest, TheFirstPollRunsAtTenSecondsOfGameTimeAndAClosedScreenStopsPolling) {
    KeepThree(Me());
    server_.Script(k411, Reply::Bytes(Encoded(*Team().ClubResponse())));
    const double opened = world_.world().time().time;
    ASSERT_NE(ClubSeams::Get().OpenScreen(ClubScreen::ClubScene), nullptr);
    world_.RunFrames(1);
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k417) >= 1 && Idle(417); }));
    EXPECT_EQ(Arrived(k417), 1u);
    const auto runTo = [&](double at) {
        while (world_.world().time().time < opened + at) world_.Step();
    };
    runTo(9.9);
    EXPECT_TRUE(Idle(417));
    EXPECT_EQ(Arrived(k417), 1u);
    runTo(10.05);
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k417) > 1u; }));
    EXPECT_EQ(Arrived(k417), 2u);
    MySceneManager::GetDefault().Close();
    world_.RunSeconds(12);
    ASSERT_TRUE(PumpUntil([&] { return Idle(417); }));
    EXPECT_EQ(Arrived(k417), 2u);
}

TEST_F(ClubSceneTest, AReloadWithoutAClubClosesTheScreen) {
    KeepThree(Me());
    ClubScene& scene = Open();
    engine::Handle<ClubScene> kept(&scene);
    CL::MyClubResponse none;
    none.ErrorCode = 1;
    server_.Script(k411, Reply::Bytes(Encoded(none)));
    Team().DownloadMyTeam();
    ASSERT_TRUE(PumpUntil([&] { return !Team().OwnClub(); }));
    world_.RunSeconds(1);
    // The client's routing then opens the entry popup; its own tests cover that.
    EXPECT_EQ(kept.get(), nullptr);
}

}  // namespace
}  // namespace kestova
