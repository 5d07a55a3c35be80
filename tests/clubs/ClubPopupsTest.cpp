// The club popups built from their shipped templates: the create popup's start values, level rule, checks
// and money spent only once the service has made the club; the entry popup; the search list; the badge
// picker.
#include <map>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "clubs/ClubScene.h"
#include "clubs/ClubUi.h"
#include "clubs/OtherClubScene.h"
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "framework/TransformExtension.h"
#include "protocol/BaseResponse.h"
#include "tests/clubs/ClubFixture.h"
#include "ui/ListView.h"

namespace kestova {
namespace {

using Reply = testing::BackendTestServer::Reply;
// Works the club popups through their fields and buttons against a scripted service, then compares
// drafts, texts, toasts, money and sent requests with what is expected. A test scripts the reply
// for a route, acts, and pumps the world until the request has arrived and been handled, because
// nothing is answered inside the call itself. Arrival counts run on through a whole test, so a
// check either knows the total so far or compares with a count read earlier.
constexpr const char* k401 = "/container/club/401";

class ClubPopupsTest : public ClubContentFixture {
protected:
    // OnStart is called here without arguments, which puts the scene into create mode; the draft
    // and the fields may be read only after that.
    ClubCreateScene& OpenCreate() {
        auto* scene = MySceneManager::GetDefault().Popup<ClubCreateScene>(ClubCreateScene::kPrefab);
        EXPECT_NE(scene, nullptr);
        scene->OnStart();
        return *scene;
    }
    // Paths are given relative to the popup's bg node. The result stays null unless a field is
    // found, so callers assert on it before use.
    engine::ui::InputField* Field(ClubCreateScene& scene, const std::string& path) {
        engine::ui::InputField* field = nullptr;
        TransformExtension::FindType(scene.transform(), "Canvas/CommonPopup/bg/" + path, field);
        return field;
    }
    // Reads the same stock that the tests set through the "pack" group, so a value written there
    // can be compared directly.
    std::int64_t Money() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_money"); }
    // A template without the loading node counts as not busy, so waits built on this never hang on
    // a missing node.
    static bool Busy(ClubSearchScene& scene) {
        engine::Transform* busy = scene.transform().Find("Canvas/CommonPopup/bg/loading");
        return busy && busy->gameObject().activeSelf();
    }
    // The identity has to match the one the create call runs under, server setting and number
    // included; with a different one the call would look finished while still in flight.
    bool Idle401() {
        return !ApiHelper::Get().IsRunning(ApiHelper::CallIdentity(true, ApiHelper::Get().settings().TeamServer, 401));
    }
};

TEST_F(ClubPopupsTest, CreateModeStartsEmptyAndTheLevelRuleKeepsTheMinimumBetweenClubLevelAndOwnLevel) {
    ClubCreateScene& scene = OpenCreate();
    EXPECT_TRUE(scene.creating());
    EXPECT_EQ(scene.draft().ClubName.value_or(""), "");
    EXPECT_EQ(scene.draft().ClubIcon, "club_icon_1");
    EXPECT_FALSE(scene.draft().Private);
    ASSERT_NE(Field(scene, "bottom/level/InputField"), nullptr);
    // With nothing typed, the field already shows the level at which clubs open, and a submission
    // without an edit sends that 5.
    EXPECT_EQ(Field(scene, "bottom/level/InputField")->text(), "5");

    struct Case {
        const char* typed;
        int level;
        bool toast;
    };
    // The player is at level 10; clubs open at 5.
    const Case cases[] = {{"7", 7, false}, {"2", 5, false}, {"40", 10, true}, {"seven", 10, false}, {"", 10, false}};
    // All cases share one scene, so each starts from the level the row before it left. 7 lies
    // within 5 to 10 and stays; 2 is raised to 5 silently; 40 is lowered to 10 with a toast. The
    // two texts that are no number then start from 10 and must leave 10, again without a toast.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Toasts pile up over the cases, so the list is emptied to make the count belong to this
        // one alone.
        toasts_.clear();
        scene.ApplyLevelText(c.typed);
        EXPECT_EQ(scene.draft().MinLevel, c.level);
        EXPECT_EQ(toasts_.size(), c.toast ? 1u : 0u);
    }
    scene.PickBadge("club_icon_9");
    EXPECT_EQ(scene.draft().ClubIcon, "club_icon_9");
}

TEST_F(ClubPopupsTest, SubmissionChecksNameThenMottoThenMoneyAndSpendsOnlyOnConfirmation) {
    ClubCreateScene& scene = OpenCreate();
    auto* name = Field(scene, "Top/name/InputField");
    auto* moto = Field(scene, "Top/moto/InputField");
    ASSERT_TRUE(name && moto);
    struct Case {
        const char* name;
        const char* moto;
        std::int64_t money;
        std::string toast;
    };
    // Each row fails at more than one point where it can, to pin the order. "ab" comes with an
    // empty motto too, yet only the name is reported; "abc" with an empty motto also has no money,
    // yet only the motto is reported. The last row passes both texts and has 99, one short of the
    // price of 100.
    const Case refused[] = {
        {"ab", "", 500, "message_creator_club_name_length_faild"},
        {"abc", "", 0, "message_creator_club_description_length_faild"},
        {"abc", "We build.", 99, ""},  // short of money: the store, and no request
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name + std::string("/") + c.moto);
        toasts_.clear();
        Saved().SetGroup2Value("pack", "booster_money", "index", c.money);
        name->SetText(c.name);
        // The draft takes its text from the end-edit event, which setting the field's text from
        // code is not relied on to raise; the motto is handed over through the event alone.
        name->onEndEdit().Invoke(c.name);
        moto->onEndEdit().Invoke(c.moto);
        scene.Submit();
        // A few frames give a wrongly sent request time to reach the server, so that the zero
        // below means something.
        world_.RunFrames(3);
        EXPECT_EQ(toasts_, c.toast.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.toast});
        EXPECT_EQ(Arrived(k401), 0u);
        EXPECT_EQ(Money(), c.money);
    }
    while (MySceneManager::GetDefault().GetTopScene() != &scene) MySceneManager::GetDefault().Close();
    // Gives the screens just closed time to go before the popup is submitted again. The draft
    // still holds "abc" and "We build." from the last row, so the next submission passes both text
    // checks.
    world_.RunSeconds(1);

    // The service refuses: a toast, the popup stays, nothing spent.
    Saved().SetGroup2Value("pack", "booster_money", "index", 150);
    CL::CreateResponse no;
    // Replies elsewhere in these tests signal success with 1, so any other code stands for a
    // refusal here.
    no.ErrorCode = 1001;
    // Answers the first create only. The later one gets no script and is expected to succeed.
    server_.Script(k401, Reply::Bytes(Encoded(no)));
    toasts_.clear();
    scene.Submit();
    // Arrival alone is too early, since the reply may still be on its way back; the call must also
    // have ended before the toast and money are read.
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k401) == 1 && Idle401(); }));
    world_.RunFrames(3);
    EXPECT_EQ(toasts_, (std::vector<std::string>{"message_create_club_server_faild"}));
    EXPECT_EQ(Money(), 150);

    // The real service makes the club: the price goes once, after the reply, and the name went trimmed.
    name->onEndEdit().Invoke("  Kestrels ");
    scene.Submit();
    scene.Submit();  // a second tap while the first is in flight sends nothing more
    EXPECT_EQ(Money(), 150) << "nothing spent before the service answers";
    ASSERT_TRUE(PumpUntil([&] { return Arrived(k401) == 2 && Idle401(); }));
    world_.RunFrames(3);
    // 150 less the price of 100, taken once although Submit was called twice.
    EXPECT_EQ(Money(), 50);
    EXPECT_EQ(Arrived(k401), 2u);
    // The last request received is the accepted one; the refused one before it carried the name
    // "abc".
    const auto sent = server_.ReceivedOn(k401).back();
    const std::vector<std::uint8_t> bytes(sent.args.begin(), sent.args.end());
    auto request = Zandrell::ProtoData::ProtoDataUtility::Deserialize<CL::CreateRequest>(bytes);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->ClubName, "Kestrels");
    // The level field was not touched in this test, so the minimum is still the start value, while
    // Level carries the player's own.
    EXPECT_EQ(request->MinLevel, 5);
    EXPECT_EQ(request->Level, 10);
}

TEST_F(ClubPopupsTest, TheEntryPopupIsLockedBelowTheClubLevelAndElseOffersTheRecommendedClub) {
    struct Case {
        int level;
        bool open;
    };
    // 4 and 5 are the two sides of the opening level, so an off-by-one in the comparison fails one
    // of the cases.
    for (const auto& c : {Case{4, false}, Case{5, true}}) {
        SCOPED_TRACE(c.level);
        KestovaHelper2::SetLastPlayLevel(c.level);
        CL::RecommendClubResponse reply;
        reply.ErrorCode = 1;
        CL::Club club;
        club.ClubId = "r1";
        club.ClubName = "Herons";
        club.MemberCount = 7;
        club.MemberLimit = 30;
        reply.Clubs = ListOf(std::vector<CL::Club>{club});
        // The reply is scripted for the locked case as well, so a request sent by mistake would be
        // answered and counted like any other.
        server_.Script("/container/club/423", Reply::Bytes(Encoded(reply)));
        const size_t before = Arrived("/container/club/423");
        auto* tip = MySceneManager::GetDefault().Popup<ClubTipScene>(ClubTipScene::kPrefab);
        ASSERT_NE(tip, nullptr);
        engine::Transform& root = tip->transform();
        EXPECT_EQ(root.Find("Canvas/CommonPopup/bg/opened")->gameObject().activeSelf(), c.open);
        EXPECT_EQ(root.Find("Canvas/CommonPopup/bg/locked")->gameObject().activeSelf(), !c.open);
        engine::ui::Button* join = nullptr;
        // Looked up before the branch, so it must be found in the locked case too, where its
        // parent "opened" is switched off.
        ASSERT_TRUE(TransformExtension::FindType(root, "Canvas/CommonPopup/bg/opened/Join_btn", join));
        if (c.open) {
            // Checked before the world is pumped, while the recommendation cannot have been
            // handled yet.
            EXPECT_FALSE(join->interactable()) << "grey until a club is recommended";
            ASSERT_TRUE(PumpUntil([&] { return join->interactable(); }));
            engine::ui::Text* name = nullptr;
            ASSERT_TRUE(TransformExtension::FindType(root, "Canvas/CommonPopup/bg/opened/name", name));
            EXPECT_EQ(name->text(), "Herons");
        } else {
            world_.RunFrames(5);
            EXPECT_EQ(Arrived("/container/club/423"), before) << "nothing is asked below the club level";
        }
        MySceneManager::GetDefault().Close();
        // Lets the closed popup go before the next case opens its own.
        world_.RunSeconds(1);
    }
}

TEST_F(ClubPopupsTest, EveryOneOfFiftySearchResultsIsReachedByScrollingAndOpensItsOwnClub) {
    // Makes the club with id "c17" the player's own; the search reply holds the same id at index
    // 17, which is what selects the own-club row later.
    KeepClub("c17", {MemberOf(Me(), 1)});
    // Derives each field from the index so that a row filled from the wrong club shows. Index 49
    // gives 49 % 30 = 19 members, private because it is odd, and a total level of 1049; index 3
    // alone gets rank 0.
    const auto clubOf = [](int i) {
        CL::Club club;
        club.ClubId = "c" + std::to_string(i);
        club.ClubName = "Tilers " + std::to_string(i);
        club.Rank = i == 3 ? 0 : i;
        club.MemberCount = i % 30;
        club.MemberLimit = 30;
        club.Private = i % 2 == 1;
        club.TotalLevel = 1000 + i;
        return club;
    };
    CL::SearchClubResponse found;
    found.ErrorCode = 1;
    std::vector<CL::Club> fifty;
    for (int i = 0; i < 50; ++i) fifty.push_back(clubOf(i));
    found.Clubs = ListOf(fifty);
    CL::RecommendClubResponse none;
    none.ErrorCode = 1;
    // The popup asks for recommendations when it opens; an empty answer leaves the list bare until
    // the search.
    server_.Script("/container/club/423", Reply::Bytes(Encoded(none)));
    server_.Script("/container/club/426", Reply::Bytes(Encoded(found)));

    auto* search = MySceneManager::GetDefault().Popup<ClubSearchScene>(ClubSearchScene::kPrefab);
    ASSERT_NE(search, nullptr);
    search->OnStart({});
    ListView* list = search->list();
    ASSERT_NE(list, nullptr) << "the shipped template has a list view";
    // The opening request has to finish before the search starts, or its late empty reply could
    // replace the fifty results.
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/club/423") == 1 && !Busy(*search); }));
    engine::ui::InputField* field = nullptr;
    engine::ui::Button* go = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(search->transform(), "Canvas/CommonPopup/bg/InputField", field));
    ASSERT_TRUE(
        TransformExtension::FindType(search->transform(), "Canvas/CommonPopup/bg/buttons/search_btn", go));
    field->SetText("Tilers");
    go->onClick().Invoke();
    ASSERT_TRUE(PumpUntil([&] { return search->shown().size() == 50u && !Busy(*search); }));
    world_.RunFrames(2);
    ASSERT_EQ(list->itemCount(), 50);
    ASSERT_GT(list->ViewportHeight(), 0.f);
    EXPECT_LT(list->shownItems().size(), 50u) << "only the rows in view are built";

    // Scrolling a screenful at a time meets every club once as a row of its own, in the reply's order.
    std::map<int, std::string> seen;
    // Steps of nine tenths of the view make neighbouring screens overlap, so no row falls between
    // two stops. With a view of 500 the stops are 0, 450, 900 and so on. The list holds its
    // position at the bottom, so a position below the one asked for marks the end; the rows are
    // read before that test, so the last screen counts too.
    for (float at = 0;; at += list->ViewportHeight() * 0.9f) {
        list->SetScrollPosition(at);
        for (ListViewItem* row : list->shownItems()) {
            engine::ui::Text* name = nullptr;
            ASSERT_TRUE(TransformExtension::FindType(row->transform(), "name", name));
            // Keyed by item index, so a row met twice in the overlap only writes its name again.
            seen[row->itemIndex()] = name->text();
        }
        if (list->scrollPosition() < at) break;
    }
    ASSERT_EQ(seen.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(seen[i], "Tilers " + std::to_string(i));

    // The last row, reached only by scrolling, is filled from its own club and opens it.
    ListViewItem* last = list->GetShownItemByItemIndex(49);
    ASSERT_NE(last, nullptr);
    engine::Transform& row = last->transform();
    engine::ui::Text *rank = nullptr, *info = nullptr, *score = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(row, "rank", rank));
    ASSERT_TRUE(TransformExtension::FindType(row, "name/info", info));
    ASSERT_TRUE(TransformExtension::FindType(row, "score", score));
    EXPECT_EQ(rank->text(), "49");
    EXPECT_EQ(info->text(), "19/30 - " + club_ui::L("Team_Private"));
    EXPECT_EQ(score->text(), "1049");
    last->gameObject().GetComponent<engine::ui::Button>()->onClick().Invoke();
    {
        // A recycled row opens the club it shows now.
        auto* other = dynamic_cast<OtherClubScene*>(MySceneManager::GetDefault().GetTopScene());
        ASSERT_NE(other, nullptr);
        bool named = false;
        for (auto* text : other->gameObject().GetComponentsInChildren<engine::ui::Text>(true))
            named |= text->text() == "Tilers 49";
        EXPECT_TRUE(named) << "the opened club screen does not show Tilers 49";
        MySceneManager::GetDefault().Close(other);
    }

    // The own club and a rank of 0 on the way back to the top.
    list->MovePanelToItemIndex(17);
    ASSERT_NE(list->GetShownItemByItemIndex(17), nullptr);
    // Index 17 is "c17", the kept club, so its row comes from the own-club template.
    EXPECT_EQ(list->GetShownItemByItemIndex(17)->templateName(), ClubSearchScene::kOwnItem);
    list->MovePanelToTop();
    ASSERT_NE(list->GetShownItemByItemIndex(3), nullptr);
    EXPECT_EQ(list->GetShownItemByItemIndex(3)->templateName(), ClubSearchScene::kItem);
    // The rank pointer is looked up afresh, since the one from row 49 belongs to a row that may
    // have been reused.
    ASSERT_TRUE(TransformExtension::FindType(list->GetShownItemByItemIndex(3)->transform(), "rank", rank));
    EXPECT_EQ(rank->text(), "#");

    // A shorter list from deep in the old one starts at its top with no row of the old results left.
    list->MovePanelToItemIndex(45);
    CL::RecommendClubResponse two;
    two.ErrorCode = 1;
    two.Clubs = ListOf(std::vector<CL::Club>{clubOf(7), clubOf(8)});
    server_.Script("/container/club/423", Reply::Bytes(Encoded(two)));
    // Asks for recommendations directly, so the results change without a search.
    Team().RandomTeam(10);
    ASSERT_TRUE(PumpUntil([&] { return search->shown().size() == 2u; }));
    EXPECT_EQ(list->scrollPosition(), 0.f);
    std::vector<int> shownIndexes;
    for (ListViewItem* r : list->shownItems()) shownIndexes.push_back(r->itemIndex());
    EXPECT_EQ(shownIndexes, (std::vector<int>{0, 1}));
    // Rows taken out of use may stay under the content node switched off, so active children are
    // counted, not children; a third active one would be left over from the old results.
    std::size_t active = 0;
    engine::Transform* content = list->transform().Find("view/content");
    ASSERT_NE(content, nullptr);
    for (engine::Transform* child : content->children()) active += child->gameObject().activeSelf();
    EXPECT_EQ(active, 2u);
}

TEST_F(ClubPopupsTest, TheBadgePickerShowsTheTwelveBadgesInOrderAndHandsBackThePick) {
    auto* picker = MySceneManager::GetDefault().Popup<SelectSpriteScene>(SelectSpriteScene::kPrefab);
    ASSERT_NE(picker, nullptr);
    std::vector<std::string> badges;
    for (int i = 1; i <= 12; ++i) badges.push_back("club_icon_" + std::to_string(i));
    std::string picked;
    // The callback writes to a local by reference, which works because the click happens before
    // the test returns.
    picker->OnStart(badges, [&](const std::string& name) { picked = name; }, "ui_club_avatar.prefab");
    engine::Transform* content = picker->transform().Find("Canvas/CommonPopup/bg/Scroll View/Viewport/Content");
    ASSERT_NE(content, nullptr);
    ASSERT_EQ(content->children().size(), 12u);
    // Children count from zero, so index 2 is the third badge, "club_icon_3".
    auto* third = content->children()[2]->gameObject().GetComponent<engine::ui::Button>();
    ASSERT_NE(third, nullptr);
    third->onClick().Invoke();
    EXPECT_EQ(picked, "club_icon_3");
}

}  // namespace
}  // namespace kestova
