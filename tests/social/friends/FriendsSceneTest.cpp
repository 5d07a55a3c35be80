/*
 * Drives the friend picker and the Facebook tip popup through taps and checks what they show,
 * store and pass on. The picker reads its friends from the shared CityPlayerHelper, so the tests
 * fill that before opening the scene. Sending goes through a callback supplied by the test, which
 * can hold back the completion function and compare the rows before and after it runs. The tip
 * tests follow its answer into the game data group FacebookTips, in memory and on disk.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framework/GameDataHelper.h"
#include "social/friends/FacebookTipScene.h"
#include "social/friends/FriendsScene.h"
#include "social/players/CityPlayerHelper.h"
#include "tests/social/settings/SettingsFixture.h"
#include "ui/ListView.h"

namespace kestova {
namespace {

const std::string kBottom = "Canvas/CommonPopup/bg/bottom/";

class FriendsSceneTest : public SettingsFixture {
protected:
    // Friends "F1".."Fn" with social ids "9001".. and levels 10, 11, ..
    void Friends(int n) {
        auto& helper = CityPlayerHelper::Get();
        // The helper is shared by all cases and outlives the scenes, so the former friends are
        // dropped first. For i = 1 the new entry has social id "9001", name "F1" and level 10.
        helper.Players.clear();
        for (int i = 1; i <= n; ++i)
            helper.Players.push_back(&helper.CreateDetailPlayer(std::to_string(9000 + i), 1, "p" + std::to_string(i),
                                                                "F" + std::to_string(i), "", 9 + i));
    }
    // The strings in waitings are social ids, not names; they mark the friends who are shown as
    // waiting from the start.
    FriendsScene& Open(std::vector<std::string> waitings = {}, FriendsScene::SendAction action = {}) {
        FriendsScene* s = FriendsScene::Open("Pick friends", waitings, std::move(action));
        EXPECT_NE(s, nullptr);
        Seconds(1);
        return *s;
    }
    static ListView& List(FriendsScene& s) { return *Get<ListView>(s, FriendsScene::kList); }
    // The index is the friend's place in the list, counted from 0, and the row must be among those
    // the list currently shows.
    static engine::Transform& Row(FriendsScene& s, int index) {
        ListViewItem* item = List(s).GetShownItemByItemIndex(index);
        EXPECT_NE(item, nullptr) << index;
        return item->transform();
    }
    // A path that does not exist counts as not shown, just like an inactive object.
    static bool Shown(engine::Transform& row, const std::string& path) {
        engine::Transform* t = row.Find(path);
        return t && t->gameObject().activeSelf();
    }
    static void TapRow(FriendsScene& s, int index) {
        Row(s, index).gameObject().GetComponent<engine::ui::Button>()->Click();
    }
    static std::string SelectLabel(FriendsScene& s) { return TextAt(s, kBottom + "select_btn/Text"); }
    // Keeps the order of the players, so comparing the result checks their order as well.
    static std::vector<std::string> Names(const std::vector<CityPlayer*>& players) {
        std::vector<std::string> names;
        for (auto* p : players) names.push_back(p->name);
        return names;
    }
};

TEST_F(FriendsSceneTest, RowsShowEachFriendInListOrder) {
    Friends(3);
    // "9002" is the second friend, F2, hence index 1 in the check of the time mark below.
    FriendsScene& s = Open({"9002"});
    EXPECT_EQ(TextAt(s, FriendsScene::kMessage), "Pick friends");
    ASSERT_EQ(List(s).itemCount(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        engine::Transform& row = Row(s, i);
        EXPECT_EQ(row.Find("name")->gameObject().GetComponent<engine::ui::Text>()->text(), "F" + std::to_string(i + 1));
        EXPECT_EQ(row.Find("level")->gameObject().GetComponent<engine::ui::Text>()->text(),
                  "Level " + std::to_string(10 + i));
        EXPECT_EQ(row.Find("rank")->gameObject().GetComponent<engine::ui::Text>()->text(), std::to_string(i + 1));
        EXPECT_EQ(Shown(row, "time"), i == 1) << "only the waiting friend";
        // Waiting does not mean selected: the waiting friend starts without a check mark too.
        EXPECT_FALSE(Shown(row, "check/on"));
    }
}

// The select button offers "unselect all" exactly when selected plus waiting equals the list size.
TEST_F(FriendsSceneTest, SelectAllArithmetic) {
    struct Case {
        const char* name;
        int friends;
        std::vector<std::string> waitings;
        std::vector<int> taps;  // rows tapped; -1 presses the select button
        std::string label;
        std::vector<std::string> selected;
    };
    // With F2 waiting and F1 and F3 tapped, 2 + 1 equals 3 friends, so the label turns to
    // "Unselect all". Select all also takes F2, which gives 3 + 1 = 4 against 3, and the label
    // stays "Select all". An empty list has 0 + 0 = 0 and so offers "Unselect all".
    const std::vector<Case> cases{
        {"none selected", 3, {}, {}, "Select all", {}},
        {"two of three by hand", 3, {}, {0, 1}, "Select all", {"F1", "F2"}},
        {"every friend by hand", 3, {}, {0, 1, 2}, "Unselect all", {"F1", "F2", "F3"}},
        {"a tap again unselects", 3, {}, {0, 1, 2, 1}, "Select all", {"F1", "F3"}},
        {"one waiting, the others by hand", 3, {"9002"}, {0, 2}, "Unselect all", {"F1", "F3"}},
        {"and unselect all empties", 3, {"9002"}, {0, 2, -1}, "Select all", {}},
        {"select all takes waiting friends too", 3, {"9002"}, {-1}, "Select all", {"F1", "F2", "F3"}},
        {"select all without waiting", 2, {}, {-1}, "Unselect all", {"F1", "F2"}},
        {"select all then unselect all", 2, {}, {-1, -1}, "Select all", {}},
        {"an empty list", 0, {}, {}, "Unselect all", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Friends(c.friends);
        FriendsScene& s = Open(c.waitings);
        for (int tap : c.taps) {
            if (tap < 0)
                Tap(s, kBottom + "select_btn");
            else
                TapRow(s, tap);
        }
        EXPECT_EQ(SelectLabel(s), c.label);
        EXPECT_EQ(Names(s.Players), c.selected);
        // Each check mark must agree with Players, including those of waiting friends that select
        // all has taken.
        for (int i = 0; i < c.friends; ++i) {
            const bool on = std::find(c.selected.begin(), c.selected.end(), "F" + std::to_string(i + 1)) != c.selected.end();
            EXPECT_EQ(Shown(Row(s, i), "check/on"), on) << i;
        }
        // With at most three friends the rows all fit, so the shown rows must match the friend
        // count, with none left over from a longer list.
        EXPECT_EQ(List(s).shownItems().size(), static_cast<size_t>(c.friends));
        // Closed here so that the next case opens its scene with its own friends and an empty
        // selection.
        MySceneManager::GetDefault().Close(&s);
        Seconds(1);
    }
}

TEST_F(FriendsSceneTest, SendIsGreyUntilSomeoneIsChosenAndMarksTheSentOnceDone) {
    Friends(3);
    std::vector<std::vector<std::string>> sent;
    // Holds the completion function the scene passes to the action, so the test decides when the
    // send counts as done.
    std::function<void()> finish;
    FriendsScene& s = Open({}, [&](const std::vector<CityPlayer*>& players, std::function<void()> done) {
        sent.push_back(Names(players));
        finish = std::move(done);
    });
    auto* send = Get<engine::ui::Button>(s, kBottom + "send_btn");
    ASSERT_NE(send, nullptr);
    EXPECT_FALSE(send->interactable());
    // A greyed button must ignore the click; otherwise the action would run with an empty list.
    send->Click();
    EXPECT_TRUE(sent.empty()) << "nothing chosen, nothing sent";

    TapRow(s, 0);
    TapRow(s, 2);
    EXPECT_TRUE(send->interactable());
    send->Click();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0], (std::vector<std::string>{"F1", "F3"}));
    EXPECT_FALSE(Shown(Row(s, 0), "time")) << "marked only when the caller says it was sent";

    // Completion adds the waiting mark but leaves the selection alone, so rows 0 and 2 now show
    // both marks.
    finish();
    for (int i : {0, 2}) {
        EXPECT_TRUE(Shown(Row(s, i), "time")) << i;
        EXPECT_TRUE(Shown(Row(s, i), "check/on")) << "still selected " << i;
    }
    EXPECT_FALSE(Shown(Row(s, 1), "time"));
    EXPECT_EQ(Names(s.Players), (std::vector<std::string>{"F1", "F3"}));

    // Friends already marked as waiting can still be unselected by a tap.
    TapRow(s, 0);
    TapRow(s, 2);
    EXPECT_FALSE(send->interactable()) << "greyed again with the selection empty";
}

TEST_F(FriendsSceneTest, AChangedFriendListRecountsWaitingFromTheCallerAlone) {
    Friends(2);
    std::function<void()> finish;
    // F1 waits because the caller said so. F2 will be added by a completed send, and the test
    // shows that the two are treated differently when the list changes.
    FriendsScene& s = Open({"9001"}, [&](const std::vector<CityPlayer*>&, std::function<void()> done) {
        finish = std::move(done);
    });
    TapRow(s, 1);
    Tap(s, kBottom + "send_btn");
    ASSERT_TRUE(finish);
    finish();
    EXPECT_EQ(Names(s.WaitPlayers), (std::vector<std::string>{"F1", "F2"}));

    // This replaces the player objects in the helper; the scene takes up the new list when the
    // event below is invoked.
    Friends(3);
    CityPlayerHelper::Get().onOthersChanged.Invoke();
    EXPECT_EQ(List(s).itemCount(), 3);
    // The waiting list is built again from the caller's id "9001" and the new players. F2 was
    // marked by the send only, so it loses its mark.
    EXPECT_EQ(Names(s.WaitPlayers), (std::vector<std::string>{"F1"})) << "the send's marks drop out";
    EXPECT_TRUE(Shown(Row(s, 0), "time"));
    EXPECT_FALSE(Shown(Row(s, 1), "time"));

    Tap(s, "Canvas/CommonPopup/bg/Close");
    Seconds(1);
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr);
}

class FacebookTipTest : public SettingsFixture {};

TEST_F(FacebookTipTest, DeclineIsStoredWithTheNextSave) {
    FacebookTipScene* s = FacebookTipScene::Open();
    ASSERT_NE(s, nullptr);
    Seconds(1);
    // Taken before the answer, so that the comparison below shows whether declining wrote
    // anything.
    const auto before = OnDisk();
    Tap(*s, FacebookTipScene::kNo);
    Seconds(1);
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr) << "closed";
    EXPECT_TRUE(FacebookTipScene::IsDeclined());
    // The decline is already readable in memory at this point; it reaches the disk with the
    // explicit Save that follows.
    EXPECT_EQ(OnDisk(), before) << "no save of its own";
    ASSERT_TRUE(GameDataHelper::Get().Save());
    EXPECT_EQ(OnDisk()["FacebookTips"]["DontTips"], true);
}

TEST_F(FacebookTipTest, OnlyASuccessfulSignInCloses) {
    InitNetwork();
    FacebookTipScene* s = FacebookTipScene::Open();
    ASSERT_NE(s, nullptr);
    Seconds(1);
    using Kind = engine::SimulatedSocialNetwork::LoginScript::Kind;
    for (Kind kind : {Kind::Cancel, Kind::Fail}) {
        // The outcome has to be scripted before the tap that starts the sign-in. Only the failing
        // kind carries an error text.
        net_->ScriptLogin({kind, "", kind == Kind::Fail ? "no network" : ""});
        Tap(*s, FacebookTipScene::kYes);
        Seconds(1);
        // Comparing the pointer shows that the same popup stayed open and was not closed and
        // opened again.
        ASSERT_EQ(Top<FacebookTipScene>(), s) << "still open";
    }
    // Neither a cancelled nor a failed sign-in may count as a decline.
    EXPECT_FALSE(GameDataHelper::Get().HasValue({"FacebookTips"})) << "nothing stored";
    net_->ScriptLogin({Kind::SignIn, "100001", ""});
    Tap(*s, FacebookTipScene::kYes);
    Seconds(1);
    EXPECT_TRUE(MySocialHelper::IsLogin());
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr);
    // Closing by sign-in leaves the decline unset, unlike closing with the No button.
    EXPECT_FALSE(FacebookTipScene::IsDeclined());
}

TEST_F(FacebookTipTest, ShowsTheConfiguredRewardAndOpensThroughTheSeam) {
    // Opens through the free function, which returns the base type, so the checks below find the
    // texts by path.
    BaseScene* s = OpenFacebookTipScene();
    ASSERT_NE(s, nullptr);
    Seconds(1);
    const std::string cash = std::string(FacebookTipScene::kCash) + "/";
    EXPECT_EQ(TextAt(*s, cash + "number"), "x50") << "the shipped sign-in reward";
    // Compared with the localized string itself, so the check does not depend on the wording of
    // the title.
    EXPECT_EQ(TextAt(*s, cash + "title"), LocalizationHelper::Get("NormalRegions")->GetString("booster_money_title"));
}

TEST_F(FacebookTipTest, ADeclineOfAnotherTypeReadsAsNone) {
    const std::vector<std::pair<Json, bool>> cases{
        {Json(true), true}, {Json(false), false}, {Json("true"), false}, {Json(1), false}, {Json::object(), false}};
    // Must come before the loop, while nothing has been stored yet.
    EXPECT_FALSE(FacebookTipScene::IsDeclined()) << "absent";
    // Only the JSON value true counts as declined. The string "true" and the number 1 are not
    // converted. Each pass overwrites the value of the one before.
    for (const auto& [value, declined] : cases) {
        SCOPED_TRACE(value.dump());
        GameDataHelper::Get().SetGroupValue("FacebookTips", "DontTips", value);
        EXPECT_EQ(FacebookTipScene::IsDeclined(), declined);
    }
    // Now the whole group is a string, so there is no DontTips to look up, and the answer must
    // still be no.
    GameDataHelper::Get().SetValue("FacebookTips", Json("not a group"));
    EXPECT_FALSE(FacebookTipScene::IsDeclined());
}

}  // namespace
}  // namespace kestova
