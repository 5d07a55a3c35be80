/*
 * Checks what happens after a player opens a server notice's details and answers the box. Each
 * test saves a notice in ServerMessageHelper, presses the button of the row built from it and then
 * presses a button of the message box. The effects are read from the recorded actions, the
 * inventory, the level, the notice cache, the saved file and the requests that reached the test
 * server. Boxes open in the default scene manager and the saved-game chooser in the front one, so
 * tests clear these between steps.
 */
#include <gtest/gtest.h>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformHelper.h"
#include "meta/TransitionScene.h"
#include "social/inbox/InboxHooks.h"
#include "social/inbox/ServerMessageHelper.h"
#include "social/sync/SynchronizeHelper.h"
#include "social/sync/SynchronizeScene.h"
#include "tests/social/inbox/InboxFixture.h"

namespace kestova {
namespace {

using Json = nlohmann::json;

// Replaces the outward actions by recorders, so that opening a report or entering the room becomes
// a line in the opened list.
class NoticeActionTest : public InboxTest {
protected:
    void SetUp() override {
        InboxTest::SetUp();
        engine::Device::ResetForTests();
        // Only the store page is filled in. It is the address expected when a notice names a store
        // on another host.
        PlatformHelper::SetPages({"", "https://store.example/kestova", "", ""});
        InboxHooks::Get().openReport = [this](const std::string& title) {
            opened.push_back("report " + title);
        };
        // The room is entered behind the curtain: each curtain asked for counts as a way into the room.
        builders[TransitionScene::kPrefab] = [this](engine::GameObject&) { opened.push_back("room"); };
        // The flag is read when the chooser is built, not here, so a test can switch it between
        // cases without registering the template again.
        builders[SynchronizeHelper::kChooserTemplate] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            if (chooserHasScreen) go.AddComponent<SynchronizeScene>();
        };
    }
    // Presses the only notice's details, then the box's main button.
    void PressDetailsAndAnswer() {
        // An ASSERT that fails here ends only this helper; the calling test continues with its own
        // checks.
        auto rows = ServerMessageHelper::Get().GetMessageDatas();
        ASSERT_EQ(rows.size(), 1u);
        (*rows[0].buttons)[0].onClick(nullptr);
        BaseScene* box = MySceneManager::GetDefault().GetTopScene();
        ASSERT_NE(box, nullptr);
        BoxButtons(*box)[0]->Click();
    }
    // The open box's buttons: its main holder's, then the corner's.
    std::vector<engine::ui::Button*> BoxButtons(BaseScene& box) {
        // The order is relied on by the tests: index 0 is the main button and, where a corner
        // close exists, it is index 1.
        std::vector<engine::ui::Button*> out;
        for (const char* holder : {MessageBoxScene::kButtons, MessageBoxScene::kRightTop})
            for (auto* child : box.transform().Find(holder)->children())
                out.push_back(child->gameObject().GetComponent<engine::ui::Button>());
        return out;
    }
    // Actions in the order they happened. Web addresses are not recorded here as they occur; the
    // table test copies them in from the device.
    std::vector<std::string> opened;
    bool chooserHasScreen = true;
};

TEST_F(NoticeActionTest, EachNoticeOffersOneActionAndLeavesTheCacheAsItsKindSays) {
    // One notice with the answer given to it and the state expected afterwards.
    struct Case {
        const char* name;
        const char* sender;
        const char* tag;
        Json content;
        bool press;  // else the corner close
        // 2 means a main button and a corner close; 1 means the main button alone, as for a plain
        // code, which can only be collected.
        size_t buttons;
        const char* label;
        std::vector<std::string> opened;
        std::int64_t coins;  // added
        // The saved level expected afterwards. Each case starts at 1, so 7 shows that the code was
        // applied.
        int level;
        const char* after;  // "gone", "read", "unread"
        // True in exactly those cases where the notice ends up gone; one that stays, read or
        // unread, sends nothing.
        bool readRequest;
    };
    const std::string coins50 = R"({"commoditys":[{"boosterType":"booster_coins","count":50}]})";
    // For Admin a store address wins over a code, so the first case grants 0 coins, and either
    // wins over the tag. For the sender p-7 both are ignored and the tag alone decides: OK for
    // NOTICE, Report otherwise. Closing the box also depends on the kind: a store notice becomes
    // read, a level code stays unread, and a notice to report is gone either way.
    const Case cases[] = {
        {"store address with a code",
         "Admin",
         "NOTICE",
         {{"storeUrl", "https://store.example/kestova/v2"}, {"code", coins50}},
         true,
         2,
         "Update",
         {"url https://store.example/kestova/v2"},
         0,
         1,
         "gone",
         true},
        {"store address on another host",
         "Admin",
         "",
         {{"storeUrl", "https://evil.example/x"}},
         true,
         2,
         "Update",
         {"url https://store.example/kestova"},
         0,
         1,
         "gone",
         true},
        {"store address, box closed",
         "Admin",
         "NOTICE",
         {{"storeUrl", "https://store.example/kestova"}},
         false,
         2,
         "Update",
         {},
         0,
         1,
         "read",
         false},
        {"code with a level",
         "Admin",
         "NOTICE",
         {{"code", R"({"maxLevel":7})"}},
         true,
         2,
         "Load",
         {"room"},
         0,
         7,
         "gone",
         true},
        {"code with a level, box closed",
         "Admin",
         "NOTICE",
         {{"code", R"({"maxLevel":7})"}},
         false,
         2,
         "Load",
         {},
         0,
         1,
         "unread",
         false},
        {"plain code", "Admin", "NOTICE", {{"code", coins50}}, true, 1, "Collect", {}, 50, 1, "gone", true},
        {"announcement", "Admin", "NOTICE", {{"title", "Hi"}}, true, 2, "OK", {}, 0, 1, "read", false},
        {"other tag",
         "Admin",
         "",
         {{"title", "Hi"}},
         true,
         2,
         "Report",
         {"report Support"},
         0,
         1,
         "gone",
         true},
        {"other tag, box closed", "Admin", "", {{"title", "Hi"}}, false, 2, "Report", {}, 0, 1, "gone", true},
        {"a player's announcement with a code",
         "p-7",
         "NOTICE",
         {{"code", coins50}},
         true,
         2,
         "OK",
         {},
         0,
         1,
         "read",
         false},
        {"a player's notice with a store address",
         "p-7",
         "",
         {{"storeUrl", "https://store.example/kestova"}},
         true,
         2,
         "Report",
         {"report Support"},
         0,
         1,
         "gone",
         true},
    };
    auto& helper = ServerMessageHelper::Get();
    // A running total over the cases, since the server counts arrivals for the whole test.
    size_t reads = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        KestovaHelper2::SetLastPlayLevel(1);
        // The level is reset for each case but the coins are not, so the grant is measured as a
        // difference.
        const std::int64_t coinsBefore = BoosterHelper::Inventory()->GetBoosterNumber("booster_coins");
        Notice notice{"part", std::string("n-") + c.name, c.sender, "Support", 0, {},
                      {},     c.content.dump(),           c.tag};
        // Replaces the cached list: a notice left by the previous case is no longer there, or the
        // row count below would be 2.
        helper.SaveMessage({notice});
        auto rows = helper.GetMessageDatas();
        ASSERT_EQ(rows.size(), 1u);
        ASSERT_EQ(rows[0].buttons->size(), 1u);
        EXPECT_EQ((*rows[0].buttons)[0].label, "Details");
        (*rows[0].buttons)[0].onClick(nullptr);
        BaseScene* box = MySceneManager::GetDefault().GetTopScene();
        ASSERT_NE(box, nullptr);
        auto buttons = BoxButtons(*box);
        ASSERT_EQ(buttons.size(), c.buttons);
        EXPECT_EQ(TextOf(buttons[0]->transform().Find("label")), c.label);
        // The corner button exists only in boxes with two buttons, and the cases that close the
        // box expect 2.
        engine::ui::Button* answer = c.press ? buttons[0] : buttons[1];
        answer->Click();
        // Pressed again before any time runs, while the box still exists. A second effect would
        // show as 100 coins instead of 50, or as a repeated entry in opened.
        answer->Click();  // a second tap acts no more
        Run(0.5);
        EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr) << "the box closed";
        // The device keeps its own list of opened addresses. They are put in front of the recorded
        // actions, and the reset that follows empties that list for the next case.
        for (const auto& url : engine::Device::Instance().openedUrls())
            opened.insert(opened.begin(), "url " + url);
        engine::Device::ResetForTests();
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins") - coinsBefore, c.coins);
        EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), c.level);
        const auto left = helper.GetMessages();
        // With an empty cache there is no first entry to look at, so that is tested before the
        // read flag.
        const std::string after = left.empty() ? "gone" : left[0].Read ? "read" : "unread";
        EXPECT_EQ(after, c.after);
        // What the cache holds is what the disk holds, grant included.
        EXPECT_EQ(OnDisk()["SystemMessage"]["content"].size(), left.size());
        // Where no coins are granted the saved file may have no such entry, so it is looked up
        // only after a grant.
        if (c.coins) {
            EXPECT_EQ(OnDisk()["pack"]["booster_coins"]["index"], Json(double(coinsBefore + c.coins)));
        }
        if (c.readRequest) {
            ++reads;
            // Answered too, or the client would drop the next one as a duplicate in flight.
            const std::string call =
                ApiHelper::CallIdentity(true, ApiHelper::Get().settings().MessageServer, 504);
            EXPECT_TRUE(PumpUntil([&] {
                return Arrived("/container/message/504") == reads && !ApiHelper::Get().IsRunning(call);
            }));
        }
        // Removes what the answer opened in front, such as the curtain of a level code, before the
        // next case.
        MySceneManager::GetFront().Clear();
    }
    // Leaves time for a late request, then compares the total again: a notice that stayed in the
    // cache must not have sent one.
    Run(0.5);
    EXPECT_EQ(Arrived("/container/message/504"), reads) << "no read request for a notice that stays";
}

// The offered copy is fetched before the notice goes: a copy the service cannot give, or a chooser that
// cannot show it, keeps the notice.
TEST_F(NoticeActionTest, ALoadDataNoticeGoesOnlyOnceItsSavedGameIsOffered) {
    auto& helper = ServerMessageHelper::Get();
    InitNetwork();
    // Puts a copy of the player's own game on the server, so that the stored id names something
    // that can be fetched.
    SynchronizeHelper::Get().Upload(true);
    const std::string stored = GameDataHelper::Get().GetPlayerId();
    ASSERT_TRUE(PumpUntil([&] { return Arrived("/container/playerbase/105") == 1; }));
    // The wait above ends when the upload arrives; this gives its reply time to be handled.
    Run(0.5);
    struct Case {
        const char* name;
        std::string dataId;
        bool chooserHasScreen;
        bool offered;
    };
    // The first case fails at the fetch, the second gets the copy but has no screen to show it,
    // and only the third passes both steps.
    const Case cases[] = {{"no such copy", "no-such-copy", true, false},
                          {"a chooser template without its screen", stored, false, false},
                          {"the uploaded copy", stored, true, true}};
    size_t restores = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        chooserHasScreen = c.chooserHasScreen;
        Notice notice{"part",  std::string("n-") + c.name,
                      "Admin", "Support",
                      0,       {},
                      {},      Json{{"synchronizeId", c.dataId}}.dump(),
                      "NOTICE"};
        helper.SaveMessage({notice});
        // The id and level are noted before the answer, because fetching a copy must not yet
        // replace the current game.
        const Json idBefore = OnDisk()["_dataId"];
        const int levelBefore = KestovaHelper2::GetLastPlayLevel();
        PressDetailsAndAnswer();
        // Raised in each case, as the fetch is sent even when it finds no copy.
        ++restores;
        // The reply comes back in real time: wait until it is handled, not only sent.
        const std::string fetch = ApiHelper::CallIdentity(false, ApiHelper::Get().settings().PlayerBaseServer,
                                                          SynchronizeHelper::kRestoreCommand);
        ASSERT_TRUE(PumpUntil([&] {
            return Arrived("/container/playerbase/107") == restores && !ApiHelper::Get().IsRunning(fetch);
        }));
        // Gives the chooser time to be built and, if it has no screen, to be removed again.
        Run(1);
        EXPECT_EQ(World().FindFirst<SynchronizeScene>() != nullptr, c.offered);
        EXPECT_EQ(MySceneManager::GetFront().SceneCount(), c.offered ? 1 : 0)
            << "no screenless chooser is left";
        EXPECT_EQ(helper.GetMessages().empty(), c.offered) << "the notice stays until its copy is offered";
        EXPECT_EQ(OnDisk()["_dataId"], idBefore) << "nothing applied before a choice";
        EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), levelBefore);
        // The chooser and any box still open are removed, so the scene count of the next case
        // starts from 0.
        MySceneManager::GetFront().Clear();
        MySceneManager::GetDefault().Clear();
    }
}

// The grant has to depend on the notice still being there, not only on a button refusing a second
// press, because the two presses are on buttons of different boxes.
TEST_F(NoticeActionTest, TwoBoxesOfOneCodeCollectItOnce) {
    auto& helper = ServerMessageHelper::Get();
    const Json content{{"code", R"({"commoditys":[{"boosterType":"booster_coins","count":50}]})"}};
    helper.SaveMessage({Notice{"part", "gift", "Admin", "Support", 0, {}, {}, content.dump(), "NOTICE"}});
    const std::int64_t coins = BoosterHelper::Inventory()->GetBoosterNumber("booster_coins");
    auto rows = helper.GetMessageDatas();
    (*rows[0].buttons)[0].onClick(nullptr);
    (*rows[0].buttons)[0].onClick(nullptr);  // "Details" tapped twice: two boxes
    std::vector<engine::ui::Button*> collects;
    for (BaseScene* box : MySceneManager::GetDefault().GetScenes()) collects.push_back(BoxButtons(*box)[0]);
    ASSERT_EQ(collects.size(), 2u);
    // The boxes are answered in reverse order with no time between. The first press collects and
    // removes the notice; the second finds it gone and adds nothing, so the sum is coins + 50 and
    // not coins + 100.
    collects[1]->Click();
    collects[0]->Click();
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins + 50);
    EXPECT_TRUE(helper.GetMessages().empty());
}

TEST_F(NoticeActionTest, TheDeveloperPanelSeamSeesEveryNoticeFirstAndAMarkerIsOrdinaryWithoutIt) {
    auto& helper = ServerMessageHelper::Get();
    Notice marker{"part",  "m1", "Admin", "Support",
                  0,       {},   {},      R"({"description":"kestova-developer-marker-01"})",
                  "NOTICE"};
    helper.SaveMessage({marker});
    helper.GetMessageDatas()[0].buttons->at(0).onClick(nullptr);
    ASSERT_NE(MySceneManager::GetDefault().GetTopScene(), nullptr)
        << "no seam: an ordinary notice with its box";
    // Removes the ordinary box, so that an empty manager further down proves the panel case opened
    // none.
    MySceneManager::GetDefault().Clear();

    std::vector<std::string> offered;
    // The hook's result decides who handles the notice: true means the panel took it and no box
    // follows. It returns true here because the sender is Admin.
    InboxHooks::Get().developerPanel = [&](const Notice& n) {
        offered.push_back(*n.MessageId);
        return ServerMessageHelper::IsOperatorNotice(n);
    };
    // The rows are built anew for each press. Two entries in offered show that the first press
    // neither used up the notice nor switched the hook off.
    for (int press = 0; press < 2; ++press) helper.GetMessageDatas()[0].buttons->at(0).onClick(nullptr);
    EXPECT_EQ(offered, (std::vector<std::string>{"m1", "m1"}));
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr) << "the panel took it";
    // Both presses went to the panel, so the cache still holds the notice as it was saved.
    ASSERT_EQ(helper.GetMessages().size(), 1u);
    EXPECT_FALSE(helper.GetMessages()[0].Read) << "neither read nor removed";
}

}  // namespace
}  // namespace kestova
