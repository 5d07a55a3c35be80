/*
 * Drives the friend requests of the inbox against a simulated social network. Held requests are
 * grouped into rows, a row's button is pressed, and the outcome is checked in the remaining
 * requests, the inventory, the saved game and the calls the network received. The usual order is
 * to script the dialog, act, and then run frames so that the answer can arrive before anything is
 * checked. The helper, the saved game and the network's logs last through a whole test, so table
 * cases reset what they depend on or compare with counts taken beforehand.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "economy/BoosterHelper.h"
#include "economy/EconomyHooks.h"
#include "economy/ServerHeartHelper.h"
#include "framework/GameDataHelper.h"
#include "social/inbox/FacebookMessageHelper.h"
#include "social/inbox/InboxMessageUI.h"
#include "tests/social/inbox/InboxFixture.h"

namespace kestova {
namespace {

using Dialog = engine::SimulatedSocialNetwork::DialogScript;

CityPlayer Friend(const std::string& socialId) {
    CityPlayer p;
    p.socialId = socialId;
    p.socialPlatform = 1;
    p.name = "Friend " + socialId;
    return p;
}

class FacebookMessageTest : public InboxTest {
protected:
    void SetUp() override {
        InboxTest::SetUp();
        // Toasts() finds a toast by this prefab name on the parent of a Text, so the text has to
        // sit on a child.
        builders["toast_message_ui.prefab"] = [this](engine::GameObject& go) {
            Child(go, "Text").AddComponent<engine::ui::Text>();
        };
        // Records the package instead of showing a box. The closing callback is dropped, so
        // nothing that waits for the box to close will run in these tests.
        EconomyHooks::Get().showReceivedBox = [this](const BoosterPackageConfig& package, float,
                                                     std::function<void()>) { boxes.push_back(package); };
        InitNetwork();
        // Must be the same id that Add() uses as recipient and as the suffix of request ids.
        SignIn("100001");
    }
    FacebookMessageHelper& Helper() { return FacebookMessageHelper::Get(); }
    // Entries "<kind>" from the given senders, with network-style ids "<n>_100001".
    void Add(const std::string& kind, std::vector<std::string> senders) {
        for (const auto& sender : senders) {
            // The counter is not reset between table cases, so ids stay unique within a test:
            // 1_100001, 2_100001 and so on.
            const std::string id = std::to_string(++next) + "_100001";
            Helper().requestDatas.push_back({"", id, kind, Friend(sender)});
            // The network gets the same id as the helper's entry, so that deleting the request
            // there can succeed once it has been used.
            net_->AddAppRequest({id, sender, "100001", kind, ""});
        }
    }
    InboxMessageUI& Widget() { return World().CreateObject("row").AddComponent<InboxMessageUI>(); }
    // Presses the row's one button with a row widget and lets the network answer.
    InboxMessageUI& Press(const InboxMessageData& row) {
        InboxMessageUI& widget = Widget();
        row.buttons->at(0).onClick(&widget);
        Frames(4);
        return widget;
    }
    const InboxMessageData* RowTitled(const std::vector<InboxMessageData>& rows, const std::string& title) {
        for (const auto& row : rows)
            if (row.title == title) return &row;
        return nullptr;
    }
    // Sees every toast still in the world, old ones included, so a test that shows several must
    // destroy them in between.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        for (auto* text : World().FindAll<engine::ui::Text>())
            if (text->transform().parent() && text->transform().parent()->gameObject().name() == "toast_message_ui.prefab")
                out.push_back(text->text());
        return out;
    }
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (const auto& e : FacebookMessageHelper::Get().requestDatas) ids.push_back(e.id);
        return ids;
    }
    std::int64_t Lives() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_life"); }
    void SetLives(std::int64_t n) { BoosterHelper::Inventory()->SetBooser("booster_life", n); }
    // A key that was never stored reads as 0.
    int Daily(const char* key) {
        return SavedValue::ToInt(GameDataHelper::Get().GetGroupValue("daily", key, Json(0)));
    }

    int next = 0;
    // Filled by the hook set in SetUp, one entry for each box that would have been shown.
    std::vector<BoosterPackageConfig> boxes;
};

TEST_F(FacebookMessageTest, RowsFollowKindsInOrderWithGiftsInFives) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, int>> entries;  // kind, how many
        // title, players, icon, icon title
        std::vector<std::tuple<std::string, size_t, std::string, std::string>> rows;
        // Expected GetNumber(), which counts the known kinds held. Seven gifts and one ask make
        // three rows but give 2, and three requests of an unknown kind give 0.
        int kinds;
    };
    // Rows come in the fixed order asks, invites, joins, gifts, whatever arrived first. Only gifts
    // are split: 11 become rows of 5, 5 and 1, each titled with its own size. Joins share one row
    // worth 30000 coins apiece, so 3 of them show x90000.
    const std::vector<Case> cases{
        {"nothing held", {}, {}, 0},
        {"eleven gifts", {{"send", 11}},
         {{"Gifts", 5, "inbox_heart_in", "x5"}, {"Gifts", 5, "inbox_heart_in", "x5"}, {"Gifts", 1, "inbox_heart_in", "x1"}},
         1},
        {"asks and joins", {{"ask", 2}, {"download", 3}},
         {{"Asks", 2, "inbox_heart_out", ""}, {"Joined", 3, "inbox_heart_in", "x90000"}}, 2},
        {"kinds, not requests", {{"send", 7}, {"ask", 1}},
         {{"Asks", 1, "inbox_heart_out", ""}, {"Gifts", 5, "inbox_heart_in", "x5"}, {"Gifts", 2, "inbox_heart_in", "x2"}},
         2},
        {"every kind, gifts first in arrival", {{"send", 1}, {"download", 1}, {"askDownload", 2}, {"ask", 1}},
         {{"Asks", 1, "inbox_heart_out", ""}, {"Invites", 2, "inbox_heart_out", ""},
          {"Joined", 1, "inbox_heart_in", "x30000"}, {"Gifts", 1, "inbox_heart_in", "x1"}},
         4},
        {"an unknown kind makes no row", {{"poke", 3}}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows are built from what the helper holds, so the requests of the case before have to go
        // first.
        Helper().requestDatas.clear();
        for (const auto& [kind, n] : c.entries) Add(kind, std::vector<std::string>(size_t(n), "100002"));
        const auto rows = Helper().GetRequestDatas();
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            const auto& [title, players, icon, iconTitle] = c.rows[i];
            EXPECT_EQ(rows[i].title, title) << i;
            ASSERT_TRUE(rows[i].players);
            EXPECT_EQ(rows[i].players->size(), players) << i;
            EXPECT_EQ(rows[i].icon, icon) << i;
            EXPECT_EQ(rows[i].icon_title, iconTitle) << i;
            ASSERT_TRUE(rows[i].buttons && rows[i].buttons->size() == 1);
            EXPECT_EQ(rows[i].buttons->at(0).prefab, "inbox_green_btn");
        }
        EXPECT_EQ(Helper().GetNumber(), c.kinds);
    }
}

// An "ask" row answers with gifts, an "askDownload" row with thanks; only a dialog that sent to someone
// uses the requests.
TEST_F(FacebookMessageTest, AnsweringRowsUsesTheirRequestsOnlyWhenTheDialogSent) {
    struct Case {
        const char* name;
        const char* kind;
        // An empty recipient list is a send that reached nobody and must count as not sent. That
        // differs from leaving the list unset, as the plain successful sends do.
        Dialog dialog;
        bool sent;
        // The data of the answer is itself a request kind: an "ask" is answered with "send", an
        // "askDownload" with "download".
        std::string data, message;
    };
    const std::vector<Case> cases{
        {"gift sent", "ask", {Dialog::Kind::Send, std::nullopt, ""}, true, "send", "A life for you"},
        {"thanks sent", "askDownload", {Dialog::Kind::Send, std::nullopt, ""}, true, "download", "Thanks"},
        {"cancelled", "ask", {Dialog::Kind::Cancel, std::nullopt, ""}, false, "send", "A life for you"},
        {"sent to nobody", "askDownload", {Dialog::Kind::Send, std::vector<std::string>{}, ""}, false, "download", "Thanks"},
        {"dialog error", "ask", {Dialog::Kind::Fail, std::nullopt, "boom"}, false, "send", "A life for you"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Helper().requestDatas.clear();
        Add(c.kind, {"100002", "100003"});
        // A bystander of another kind, to show that answering a row uses up that row's requests
        // and no others. Gifts come last, so the row under test is still row 0.
        Add("send", {"100004"});
        const auto ids = Ids();
        // The log of dialogs grows over the whole table, so the check is for one more than before.
        const size_t opened = net_->dialogsOpened().size();
        // Has to be queued before the press, which opens the dialog.
        net_->ScriptDialog(c.dialog);
        InboxMessageUI& row = Press(Helper().GetRequestDatas().at(0));
        ASSERT_EQ(net_->dialogsOpened().size(), opened + 1);
        const auto& dialog = net_->dialogsOpened().back();
        EXPECT_EQ(dialog.to, (std::vector<std::string>{"100002", "100003"}));
        EXPECT_EQ(dialog.data, c.data);
        EXPECT_EQ(dialog.message, c.message);
        EXPECT_EQ(dialog.title, "Kestova");
        // The row leaves only after a real send; otherwise it stays so that the player can try
        // again.
        EXPECT_EQ(row.leaving(), c.sent);
        if (c.sent) {
            EXPECT_EQ(Ids(), (std::vector<std::string>{ids[2]})) << "only the gift is left";
        } else {
            EXPECT_EQ(Ids(), ids);
        }
        // Checked for both outcomes: a sent answer has had its marks removed again, and an unsent
        // one leaves none behind.
        for (size_t i = 0; i < 2; ++i)
            EXPECT_FALSE(GameDataHelper::Get().HasValue({ids[i]})) << "no mark left once the network confirmed";
    }
}

TEST_F(FacebookMessageTest, CollectingJoinsGrantsCoinsAndSavesThemWithTheUsedRequests) {
    Add("download", {"100002", "100003", "100004"});
    const auto coins = BoosterHelper::Inventory()->GetBoosterNumber("booster_coins");
    // Three joins at 30000 coins each come to 90000, paid by one press and shown in one box.
    InboxMessageUI& row = Press(Helper().GetRequestDatas().at(0));
    EXPECT_TRUE(row.leaving());
    EXPECT_TRUE(Helper().requestDatas.empty());
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins + 90000);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].boosters.at(0).booster, "booster_coins");
    EXPECT_EQ(boxes[0].boosters.at(0).number, 90000);
    // The test never saves, so the coins can have reached the store only through the collecting
    // itself.
    EXPECT_EQ(OnDisk()["pack"]["booster_coins"]["index"].get<double>(), double(coins + 90000)) << "on disk at once";
}

TEST_F(FacebookMessageTest, CollectingGiftsKeepsToTheLivesAndTheDailyLimit) {
    struct Case {
        const char* name;
        std::int64_t lives;
        // Held as JSON so that a value of the wrong type can be stored as well.
        Json giftNumber;
        int gifts;
        bool unlimited;
        std::int64_t added;
        int counterAfter;
        std::string toast;
    };
    // Lives are capped at 5, and the daily limit is 5 as well. The limit is checked on entry and
    // does not trim the amount: with 1 life, 3 gifts already taken today and 5 waiting, the 4
    // missing lives are added and the counter goes to 7. A counter holding "seven" counts as 0, so
    // one gift makes it 1.
    const std::vector<Case> cases{
        {"four missing", 1, Json(3), 5, false, 4, 7, ""},
        {"at the limit", 1, Json(5), 5, false, 0, 5, "At most 5 a day"},
        {"past the limit", 1, Json(9), 2, false, 0, 9, "At most 5 a day"},
        {"lives full", 5, Json(0), 2, false, 0, 0, "Lives full"},
        {"unlimited lives", 1, Json(0), 2, true, 0, 0, "Lives full"},
        {"counter of another type reads 0", 3, Json("seven"), 1, false, 1, 1, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Helper().requestDatas.clear();
        boxes.clear();
        Run(1.0);  // the last toast's guard runs out
        // Drops the whole stored entry for lives, so that free minutes from the unlimited case
        // can't make the next one report full lives. It must come before SetLives(), whose value
        // would be lost with the entry.
        GameDataHelper::Get().ClearValue("pack", "booster_life");
        SetLives(c.lives);
        if (c.unlimited) BoosterHelper::Inventory()->AppendFreeBooser("booster_life", 30);
        GameDataHelper::Get().SetGroupValue("daily", "giftNumber", c.giftNumber);
        Add("send", std::vector<std::string>(size_t(c.gifts), "100002"));
        const auto ids = Ids();
        InboxMessageUI& row = Press(Helper().GetRequestDatas().at(0));
        EXPECT_EQ(Lives(), c.lives + c.added);
        // Gifts that were not needed stay for later: 5 held and 4 added leave 1.
        EXPECT_EQ(Helper().requestDatas.size(), size_t(c.gifts) - size_t(c.added));
        if (c.added > 0) {
            EXPECT_EQ(Daily("giftNumber"), c.counterAfter);
            EXPECT_TRUE(row.leaving());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].boosters.at(0).booster, "booster_life");
            EXPECT_EQ(boxes[0].boosters.at(0).number, c.added) << "shown once, added once";
            // Use starts at the front of the list, so the ids from position added onward remain,
            // in their old order.
            EXPECT_EQ(Ids(), std::vector<std::string>(ids.begin() + c.added, ids.end())) << "the first ones used";
            EXPECT_EQ(OnDisk()["daily"]["giftNumber"].get<double>(), double(c.counterAfter)) << "saved with the lives";
            EXPECT_TRUE(Toasts().empty());
        } else {
            // Compares the raw stored value, because a refused collection must leave the counter
            // exactly as it was.
            EXPECT_EQ(GameDataHelper::Get().GetGroupValue("daily", "giftNumber", Json()), c.giftNumber);
            EXPECT_FALSE(row.leaving());
            EXPECT_TRUE(boxes.empty());
            EXPECT_EQ(Toasts(), (std::vector<std::string>{c.toast}));
        }
        // Toasts() would otherwise report this case's message again in the next one.
        for (auto* go : World().FindAll<engine::ui::Text>())
            if (go->transform().parent() && go->transform().parent()->gameObject().name() == "toast_message_ui.prefab")
                World().Destroy(go->transform().parent()->gameObject());
        Frames();
    }
}

// Request ids name saved-game keys and network paths; only the network's own form may.
TEST_F(FacebookMessageTest, UsingARequestMarksItUntilTheNetworkConfirms) {
    // A saved value that happens to have the form of a request id. Marking such a request must
    // neither overwrite it nor remove it afterwards.
    GameDataHelper::Get().SetValue("42_100001", Json::object({{"kept", 1}}));
    struct Case {
        const char* name;
        std::string id;
        bool onNetwork;
        Json markAfter;  // null: absent
        bool deleteSent;
    };
    // An id of the form digits, underscore, digits is marked and then deleted on the network. The
    // request missing there keeps its mark of true. Ids of another form get neither mark nor
    // deletion, even though the network knows them.
    const std::vector<Case> cases{
        {"confirmed", "7_100001", true, Json(), true},
        {"deletion fails", "8_100001", false, Json(true), true},
        {"an existing key", "42_100001", true, Json::object({{"kept", 1}}), true},
        {"a path", "me/friends", true, Json(), false},
        {"a group name", "daily", true, Json(), false},
        {"empty", "", true, Json(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Json dailyBefore = GameDataHelper::Get().GetValue("daily", Json());
        FacebookRequestData request{"", c.id, "send", Friend("100002")};
        Helper().requestDatas = {request};
        if (c.onNetwork) net_->AddAppRequest({c.id, "100002", "100001", "send", ""});
        const size_t calls = net_->graphCalls().size();
        Helper().UseFacebookRequestData(request);
        // Checked before any frame runs: the request leaves the list at once, without waiting for
        // the network and whatever its id looks like.
        EXPECT_TRUE(Helper().requestDatas.empty());
        Frames(4);
        // The count is compared first, since the last call in the log could be the deletion of an
        // earlier case.
        const bool deleted = net_->graphCalls().size() > calls &&
                             net_->graphCalls().back().method == engine::GraphMethod::Delete;
        EXPECT_EQ(deleted, c.deleteSent);
        // "daily" is a group with contents of its own, compared below, and an empty id is not
        // looked up as a key.
        if (!c.id.empty() && c.id != "daily") {
            EXPECT_EQ(GameDataHelper::Get().GetValue(c.id, Json()), c.markAfter);
        }
        EXPECT_EQ(GameDataHelper::Get().GetValue("daily", Json()), dailyBefore);
    }
    ASSERT_TRUE(GameDataHelper::Get().Save());
    EXPECT_EQ(OnDisk()["8_100001"], true) << "a failed deletion's mark stays with the save";
}

TEST_F(FacebookMessageTest, AskingFriendsGoesBatchByBatchAndStopsAtTheFirstUnsentOne) {
    const std::vector<std::vector<CityPlayer>> batches{
        {Friend("100002"), Friend("100003")}, {Friend("100004")}, {Friend("700001"), Friend("700002")}};
    struct Case {
        const char* name;
        std::vector<Dialog> dialogs;
        size_t opened;
        // Counts the friends in dialogs that were sent. With batches of 2, 1 and 2, a failure at
        // the third leaves 2 + 1 = 3.
        int asked;
        std::string askedIds;  // the saved list starts with an empty entry
        bool actionRan;
    };
    // The first dialog not sent ends the run: when the second is cancelled, the third never opens.
    // The action runs only if every batch went out, while friends already asked stay recorded.
    const std::vector<Case> cases{
        {"all sent", {{Dialog::Kind::Send, std::nullopt, ""}, {Dialog::Kind::Send, std::nullopt, ""},
                      {Dialog::Kind::Send, std::nullopt, ""}},
         3, 5, ",100002,100003,100004,700001,700002", true},
        {"second cancelled", {{Dialog::Kind::Send, std::nullopt, ""}, {Dialog::Kind::Cancel, std::nullopt, ""}},
         2, 2, ",100002,100003", false},
        {"first sent to nobody", {{Dialog::Kind::Send, std::vector<std::string>{}, ""}}, 1, 0, "", false},
        {"third fails", {{Dialog::Kind::Send, std::nullopt, ""}, {Dialog::Kind::Send, std::nullopt, ""},
                         {Dialog::Kind::Fail, std::nullopt, "boom"}},
         3, 3, ",100002,100003,100004", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the counter and the list of asked ids together, as both are kept in this group.
        GameDataHelper::Get().ClearValue("daily");
        for (const auto& d : c.dialogs) net_->ScriptDialog(d);
        const size_t before = net_->dialogsOpened().size();
        int ran = 0;
        Helper().AskFriends(batches, [&] { ++ran; });
        // Leaves room for three dialogs in turn, at the four frames that one is given elsewhere.
        Frames(12);
        ASSERT_EQ(net_->dialogsOpened().size() - before, c.opened);
        for (size_t i = 0; i < c.opened; ++i) {
            const auto& dialog = net_->dialogsOpened()[before + i];
            EXPECT_EQ(dialog.data, "ask");
            EXPECT_EQ(dialog.message, "A life, please?");
            EXPECT_EQ(dialog.to->size(), batches[i].size());
        }
        EXPECT_EQ(Daily("askNumber"), c.asked);
        EXPECT_EQ(GameDataHelper::Get().GetGroupValue("daily", "Asked", Json("")), Json(c.askedIds));
        EXPECT_EQ(ran, c.actionRan ? 1 : 0);
    }
    int ran = 0;
    const size_t before = net_->dialogsOpened().size();
    Helper().AskFriends({}, [&] { ++ran; });
    // No frame has run since the call, so the action must have been called directly.
    EXPECT_EQ(ran, 1) << "nothing to ask runs the action at once";
    EXPECT_EQ(net_->dialogsOpened().size(), before);
}

TEST_F(FacebookMessageTest, InvitingOpensTheDialogForFriendsWithoutTheGame) {
    net_->ScriptDialog({Dialog::Kind::Send, std::nullopt, ""});
    Helper().AppInvite();
    Frames(4);
    ASSERT_FALSE(net_->dialogsOpened().empty());
    const auto& dialog = net_->dialogsOpened().back();
    // No recipients are preset; the filter below narrows the choice to people without the game.
    EXPECT_FALSE(dialog.to);
    EXPECT_EQ(dialog.filters, (std::vector<std::string>{"app_non_users"}));
    EXPECT_EQ(dialog.data, "askDownload");
    EXPECT_EQ(dialog.message, "Thanks");
    EXPECT_EQ(dialog.title, "Kestova");

    // From here on no dialog is scripted, and none may be asked for without a signed-in user.
    MySocialHelper::Logout(SocialPlatform::Facebook);
    const size_t opened = net_->dialogsOpened().size();
    Helper().AppInvite();
    Frames(4);
    EXPECT_EQ(net_->dialogsOpened().size(), opened) << "signed out, nothing opens";
}

}  // namespace
}  // namespace kestova
