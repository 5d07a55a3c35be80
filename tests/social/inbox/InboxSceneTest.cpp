/*
 * Drives the inbox as a player would: opens the scene, feeds it rows from the server, friends and
 * local sources, presses row buttons, then checks the list, the badge count, the boosters and the
 * saved data. Rows reach the list through UpdateMessageUI, which replaces one named group, and the
 * tests read the result back from the object tree. InboxSceneTest registers the templates before a
 * scene is opened, and LocalRowsTest adds network, device version and adverts. Run steps the
 * game's time by hand, while server replies need PumpUntil to be waited for.
 */
#include <gtest/gtest.h>

#include <map>
#include <typeindex>
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/DailyBonus.h"
#include "economy/GoogleAdHelper.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/AdProvider.h"
#include "engine/platform/Device.h"
#include "framework/ConfigEnvironment.h"
#include "framework/MySceneManager.h"
#include "framework/backend/DeviceNotification.h"
#include "framework/backend/KestovaHelper3.h"
#include "framework/backend/ServerHelper.h"
#include "social/inbox/FacebookMessageHelper.h"
#include "social/inbox/InboxHooks.h"
#include "social/inbox/InboxMessageUI.h"
#include "social/inbox/InboxScene.h"
#include "social/inbox/LocalMessageHelper.h"
#include "social/inbox/ServerMessageHelper.h"
#include "social/players/PlayerAvatarUI.h"
#include "tests/social/inbox/InboxFixture.h"
#include "ui/UiSprite.h"

namespace kestova {
namespace {

// Templates and list readers shared by the inbox tests; LocalRowsTest derives from it, so a change
// to the templates here reaches its tests too.
class InboxSceneTest : public InboxTest {
protected:
    // The base fixture is set up first because the builders are added to its table. The tests open
    // the inbox only afterwards, when each name can already be built.
    void SetUp() override {
        InboxTest::SetUp();
        builders[InboxScene::kPrefab] = [this](engine::GameObject& go) {
            go.AddComponent<SceneCanvas>();
            Child(go, InboxScene::kContent);
            Child(go, InboxScene::kClose).AddComponent<engine::ui::Button>();
        };
        // The child paths are what the tests later look up with Find. The two holders, buttons and
        // targets, start empty, so a child count there is the number of buttons or avatars a
        // record put in.
        builders[InboxMessageUI::kTemplate] = [this](engine::GameObject& go) {
            go.AddComponent<InboxMessageUI>();
            Child(go, "icon").AddComponent<engine::ui::Image>();
            Child(go, "icon/label").AddComponent<engine::ui::Text>();
            Child(go, "Content/title").AddComponent<engine::ui::Text>();
            Child(go, "Content/desc").AddComponent<engine::ui::Text>();
            Child(go, "buttons");
            Child(go, "targets");
        };
        builders[InboxMessageUI::kAvatarTemplate] = [this](engine::GameObject& go) {
            go.AddComponent<PlayerAvatarUI>();
            Child(go, "_background/avatar").AddComponent<engine::ui::Image>();
        };
        // No test here looks inside the mark, so its entry has no build function.
        builders["exclamation_mark_ui"] = {};
        DeviceNotification::Get();
    }
    // The simulated advert service with a video loaded; only a player of several days is offered the
    // daily bonus video.
    void LoadVideos() {
        // Two player profiles that differ in the daily video: a NonePlayer is refused it, while
        // paying and non-paying players share the second text and are offered it. Switching the
        // player's kind is therefore enough to turn the daily row on or off.
        const std::string none = R"({"RewardVideoMax": 5, "daily_bonus_video": false})";
        const std::string days =
            R"({"RewardVideoMax": 5, "daily_bonus_video": true, "daily_bonus_video_level": 3})";
        LoadBundle("videos.assetbundle",
                   {{"platformvideoconfig.asset",
                     R"({"FreePlayerDaily": 3, "FreePlayerLevel": 0, "NonePlayer": )" + none +
                         R"(, "NoPayingPlayer": )" + days + R"(, "PayingPlayer": )" + days + "}"},
                    {"platformnormalconfig.asset", R"({"videoMax": 10})"}});
        // The level source is hooked up before the advert helper starts, so a level asked for
        // during its set-up is the saved one that the tests change.
        ConfigEnvironment::Get().currentLevel = [] { return KestovaHelper2::GetLastPlayLevel(); };
        GoogleAdHelper::Get().Initialize();
        // The video loads over simulated time, hence the second of running. A failed ASSERT leaves
        // only this helper, not the test that called it.
        Run(1);
        ASSERT_TRUE(GoogleAdHelper::Get().IsVideoReady());
    }
    // Today's video limit reached or not: the inbox's reward video follows it.
    void VideoOffered(bool offered) {
        // 0 is under both maxima in the LoadVideos bundle and 10 is not (RewardVideoMax 5,
        // videoMax 10). If those figures are raised above 10, this number has to follow, or the
        // video stays on offer.
        GameDataHelper::Get().SetGroupValue(KestovaHelper3::kDailyGroup, "WatchAdNumber", offered ? 0 : 10);
    }
    GameDataHelper& data() { return GameDataHelper::Get(); }
    // Opens the inbox and waits for the fetch it starts, so no reply rebuilds a group mid-test.
    InboxScene* OpenSettled() {
        // Counted before opening, because earlier fetches in the same test are included in the
        // total; only an arrival beyond this number belongs to the new scene.
        const size_t before = Arrived("/container/message/503");
        InboxScene* scene = InboxScene::Open();
        const std::string call =
            ApiHelper::CallIdentity(true, ApiHelper::Get().settings().MessageServer, 503);
        // Arrival at the server comes before the reply is handled, so the call must also have
        // stopped running. EXPECT is used because ASSERT cannot appear in a function that returns
        // a value; a caller checks the returned scene itself.
        EXPECT_TRUE(PumpUntil(
            [&] { return Arrived("/container/message/503") > before && !ApiHelper::Get().IsRunning(call); }));
        return scene;
    }
    // Dereferences the result of Find at once, so it must be given a scene built from the template
    // above, which has the content child.
    engine::Transform& Holder(InboxScene& scene) { return *scene.transform().Find(InboxScene::kContent); }
    // "<group>:<title>" of every row, in list order.
    std::vector<std::string> Rows(InboxScene& scene) {
        std::vector<std::string> out;
        // A row's object bears the name of its group, which is how the rows of one source can be
        // told from those of another in the flat list of children.
        for (auto* row : Holder(scene).children())
            out.push_back(row->gameObject().name() + ":" + TextOf(row->Find("Content/title")));
        return out;
    }
    // Makes a minimal record. The buttons are identical copies labelled B and without a handler,
    // so a test that presses one first assigns its onClick.
    static InboxMessageData Titled(const std::string& title, int buttons = 0) {
        InboxMessageData row;
        row.title = title;
        row.message = title + " text";
        // With 0 the optional is left unset, which stands for a row without buttons, rather than
        // holding an empty vector.
        if (buttons)
            row.buttons.emplace(buttons, ButtonConfig{"", "inbox_green_btn", "B", {}, {}, false, false});
        return row;
    }
};

// Checks both ways a group can be placed: appended rows keep the order given, while rows put on
// top end up reversed, since each one becomes the first child in turn.
TEST_F(InboxSceneTest, OpeningListsCachedNoticesThenClubThenLocalRowsAndRefreshesRebuildOneGroupOnTop) {
    // Saved before the scene opens, so that Hello comes from the cache and not from the fetch.
    ServerMessageHelper::Get().SaveMessage(
        {Notice{"p", "a", "Admin", {}, 0, {}, {}, R"({"title":"Hello"})", "NOTICE"}});
    // The opening fetch fails, so only the steps below change the list.
    server_.Script("/container/message/503", testing::BackendTestServer::Reply::Status(500));
    InboxScene* scene = InboxScene::Open();
    ASSERT_NE(scene, nullptr);
    auto rows = Rows(*scene);
    // The three rows named below are the minimum; the number of other local rows depends on the
    // device and player state, so it is left open.
    ASSERT_GE(rows.size(), 3u);
    EXPECT_EQ(rows[0], "Server Message:Hello");
    EXPECT_EQ(rows[rows.size() - 1], "Local Message:Version") << "local rows close the list";
    EXPECT_NE(std::find(rows.begin(), rows.end(), "Local Message:Our page"), rows.end());

    struct Step {
        const char* name;
        const char* group;
        std::vector<InboxMessageData> rows;
        bool top;
        std::vector<std::string> expected;
    };
    // The steps build on each other and cannot be reordered. The first leaves only Hello; the
    // second appends T1 and T2; the third inserts F1 and then F2 in front, giving F2, F1; the last
    // removes T1 and T2 from the end and puts T3 first.
    const Step steps[] = {
        {"an empty source clears only its group", "Local Message", {}, false, {"Server Message:Hello"}},
        {"appended rows keep list order",
         "Team Message",
         {Titled("T1"), Titled("T2")},
         false,
         {"Server Message:Hello", "Team Message:T1", "Team Message:T2"}},
        {"a group rebuilt on top shows in reverse",
         "Facebook Message",
         {Titled("F1"), Titled("F2")},
         true,
         {"Facebook Message:F2", "Facebook Message:F1", "Server Message:Hello", "Team Message:T1",
          "Team Message:T2"}},
        {"a rebuilt group moves to the top",
         "Team Message",
         {Titled("T3")},
         true,
         {"Team Message:T3", "Facebook Message:F2", "Facebook Message:F1", "Server Message:Hello"}},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        // No time is run between the update and the check, so old rows must be out of the list and
        // new ones in it by the time the call returns.
        scene->UpdateMessageUI(s.group, s.rows, s.top);
        EXPECT_EQ(Rows(*scene), s.expected);
    }
}

// Friends' requests reach the inbox when their source says so; a row's button gets the row itself.
TEST_F(InboxSceneTest, FriendsRequestsShowOnTopAndAGiftRowCollectsThroughItsWidget) {
    // The fetch is waited for first: a late reply would put server rows on top and shift the
    // indexes used below.
    InboxScene* scene = OpenSettled();
    ASSERT_NE(scene, nullptr);
    auto& requests = FacebookMessageHelper::Get();
    CityPlayer sender;
    sender.socialId = "100002";
    // One ask and two gifts from the same sender. Requests are grouped by kind, so three entries
    // become two rows.
    requests.requestDatas = {
        {"", "1_100001", "ask", sender}, {"", "2_100001", "send", sender}, {"", "3_100001", "send", sender}};
    requests.onChanged.Invoke();
    auto rows = Rows(*scene);
    ASSERT_GE(rows.size(), 2u);
    // Each row goes in as the first child, so the group reads bottom-up.
    EXPECT_EQ(rows[0], "Facebook Message:Gifts");
    EXPECT_EQ(rows[1], "Facebook Message:Asks");
    // Three requests are pending, yet the count is 2.
    EXPECT_EQ(requests.GetNumber(), 2);

    // Starting from a known 2 makes the sum checkable: one press collects both gifts, 2 + 2 = 4.
    // Taking a single gift would give 3.
    BoosterHelper::Inventory()->SetBooser("booster_life", 2);
    engine::Transform* gifts = Holder(*scene).GetChild(0);
    gifts->Find("buttons")->GetChild(0)->gameObject().GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_life"), 4);
    // The row is only marked as leaving at this point. No time has run since the press, so the
    // object still exists and the pointer can be used.
    EXPECT_TRUE(gifts->gameObject().GetComponent<InboxMessageUI>()->leaving());
    // Both send entries are consumed by the one press, while the ask waits for its own row.
    ASSERT_EQ(requests.requestDatas.size(), 1u);
    EXPECT_EQ(requests.requestDatas[0].data, "ask");
}

// Fills one row twice, first with a full record and then with a bare one, to show that nothing of
// the first remains after the second.
TEST_F(InboxSceneTest, ARowFillsFromItsRecordAndARefillDropsItsOldButtonsAndAvatars) {
    InboxScene* scene = OpenSettled();
    ASSERT_NE(scene, nullptr);
    scene->UpdateMessageUI("Local Message", {}, false);
    InboxMessageData full = Titled("Gift", 2);
    full.icon = "inbox_report_icon";
    full.icon_title = "x2";
    full.players.emplace(2);
    (*full.players)[0].name = "Ann";
    (*full.players)[0].avatar = "Avatars/3.png";
    (*full.players)[1].name = "Bo";
    (*full.players)[1].avatar = "Avatars/17.png";
    // The two built-in pictures the row's avatar widgets should show.
    struct Pictures : engine::AssetResolver {
        // The std::less<> comparator lets find take the string_view directly, without making a
        // string for each lookup.
        std::map<std::string, std::shared_ptr<engine::Sprite>, std::less<>> sprites{
            {"Avatars/3.png", std::make_shared<engine::Sprite>()},
            {"Avatars/17.png", std::make_shared<engine::Sprite>()}};
        // Answers by name alone and ignores the requested type; a name outside the map gives null.
        // The shared pointer converts to void, so the caller must ask for a Sprite.
        std::shared_ptr<void> Resolve(std::string_view name, std::type_index) const override {
            const auto found = sprites.find(name);
            return found == sprites.end() ? nullptr : found->second;
        }
    } pictures;
    // The registry gets the address of a local object, so it has to be cleared again before the
    // test returns. It is set before the row is filled because the pictures are compared straight
    // after that, with no time run in between.
    engine::ComponentRegistry::Default().SetAssetResolver(&pictures);
    (*full.buttons)[1].label = "";
    (*full.buttons)[1].isExclamationMark = true;
    // On top, so that the new row is child 0 whatever else the opening listed.
    scene->UpdateMessageUI("Team Message", {full}, true);
    engine::Transform* row = Holder(*scene).GetChild(0);
    ASSERT_EQ(row->gameObject().name(), "Team Message");
    EXPECT_EQ(TextOf(row->Find("icon/label")), "x2");
    EXPECT_TRUE(row->Find("Content/title")->gameObject().activeSelf());
    auto* buttons = row->Find("buttons");
    ASSERT_EQ(buttons->childCount(), 2);
    EXPECT_EQ(TextOf(buttons->GetChild(0)->Find("label")), "B");
    EXPECT_EQ(TextOf(buttons->GetChild(1)->Find("label")), "") << "an empty label leaves the template's text";
    EXPECT_EQ(row->Find("targets")->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        auto* picture = row->Find("targets")->GetChild(i)->Find("_background/avatar");
        ASSERT_NE(picture, nullptr);
        // Compares pointers, not contents: the two sprites are separate but equal objects, so only
        // identity shows that each avatar got its own picture and that the two were not swapped.
        EXPECT_EQ(picture->gameObject().GetComponent<engine::ui::Image>()->sprite(),
                  pictures.sprites.at(i == 0 ? "Avatars/3.png" : "Avatars/17.png"))
            << "row avatar " << i;
    }
    // Clears the pointer to the local resolver while that object is still alive.
    engine::ComponentRegistry::Default().SetAssetResolver(nullptr);

    // icon_sprite wins over icon.
    auto sprite = std::make_shared<engine::Sprite>();
    // Title, text, buttons and players are left unset, so each of them has to be hidden or emptied
    // by the refill. Both icon fields are set to make them compete.
    InboxMessageData bare;
    bare.icon = "inbox_report_icon";
    bare.icon_sprite = sprite;
    auto* widget = row->gameObject().GetComponent<InboxMessageUI>();
    // Calls OnStart a second time on the same widget. The row and its two holders are kept, which
    // is why the earlier buttons pointer can still be used for the count below.
    widget->OnStart(bare);
    EXPECT_EQ(row->Find("icon")->gameObject().GetComponent<engine::ui::Image>()->sprite(), sprite);
    EXPECT_FALSE(row->Find("Content/title")->gameObject().activeSelf()) << "empty title hidden";
    EXPECT_FALSE(row->Find("Content/desc")->gameObject().activeSelf()) << "empty text hidden";
    // Checked with no time run since the refill, so the old buttons must leave the holder at once.
    // If they stayed until a later frame, this would still see 2.
    EXPECT_EQ(buttons->childCount(), 0) << "a refill without buttons has none left";
    EXPECT_EQ(row->Find("targets")->childCount(), 0);
}

TEST_F(InboxSceneTest, AButtonThatRemovesItsRowActsOnceHoweverFastItIsPressed) {
    InboxScene* scene = OpenSettled();
    ASSERT_NE(scene, nullptr);
    int pressed = 0;
    InboxMessageData row = Titled("Once", 1);
    (*row.buttons)[0].onClick = [&](engine::Component* c) {
        ++pressed;
        // The handler receives a general Component, and may be called without a row (another test
        // passes null), so the cast is checked before the row is told to leave.
        if (auto* widget = dynamic_cast<InboxMessageUI*>(c)) widget->DestoryUI();
    };
    scene->UpdateMessageUI("Team Message", {row}, true);
    // Taken with the new row already in the list, hence the expected listed - 1 at the end.
    const size_t listed = Rows(*scene).size();
    engine::Transform* made = Holder(*scene).GetChild(0);
    auto* button = made->Find("buttons")->GetChild(0)->gameObject().GetComponent<engine::ui::Button>();
    // Both presses fall before any time runs, so the button still exists for the second one. What
    // stops it must be a state set by the first press, not the row's disappearance.
    button->Click();
    button->Click();
    EXPECT_EQ(pressed, 1);
    // The removal is animated: after 0.1 s the scale lies strictly between 0 and 1, and after 0.3
    // s in total the row is out of the list. The pointer to it is not used beyond that point.
    Run(0.1);
    EXPECT_GT(made->localScale().x, 0.f) << "shrinking";
    EXPECT_LT(made->localScale().x, 1.f);
    Run(0.2);
    EXPECT_EQ(Rows(*scene).size(), listed - 1) << "gone; the other rows stay";
}

// Follows one badge through nothing, two notices, two notices plus a video, and its own
// destruction.
TEST_F(InboxSceneTest, TheBadgeAddsTheSourcesAndHidesAtZero) {
    auto& badge = World().CreateObject("badge");
    auto& background = Child(badge, "background");
    auto& number = background.AddComponent<TransformNumberUI>();
    (void)number;
    Child(background, "number").AddComponent<engine::ui::Text>();
    // Added last, once the background and its number exist: the badge already hides the background
    // while being added, as the next check shows.
    badge.AddComponent<InboxNumberUI>();
    EXPECT_FALSE(background.activeSelf()) << "nothing to count";

    LoadVideos();
    // Turns the reward video off so that only notices count at first.
    VideoOffered(false);
    auto& notices = ServerMessageHelper::Get();
    Notice unread{"p", "a", "Admin", {}, 0, {}, {}, "{}", "NOTICE"};
    Notice read = unread;
    read.MessageId = "b";
    read.Read = true;
    Notice unread2 = unread;
    unread2.MessageId = "c";
    // Of the three notices one is read, so the number is 2. The ids differ, which keeps the three
    // as separate entries.
    notices.SaveMessage({unread, read, unread2});
    notices.onChanged.Invoke();
    EXPECT_TRUE(background.activeSelf());
    EXPECT_EQ(TextOf(background.transform().Find("number")), "2");
    // The offer is only a saved value, so the badge is told by raising the local source's event.
    // It then adds both sources: 2 unread notices + 1 video = 3.
    VideoOffered(true);
    LocalMessageHelper::Get().onChanged.Invoke();
    EXPECT_EQ(TextOf(background.transform().Find("number")), "3");

    World().Destroy(badge);
    Run(0.1);
    // There is no EXPECT for this step: the test passes if raising the event returns normally,
    // which a subscription still pointing at the destroyed badge would put at risk.
    notices.onChanged.Invoke();  // a destroyed badge is never called
}

// As a new player meets it: the welcome notices arrive at the first opening, the gift is collected
// once, and the next opening lists what is left.
TEST_F(InboxSceneTest, TheWelcomeGiftIsCollectedOnceAndLeavesTheInbox) {
    InboxScene* scene = InboxScene::Open();
    ASSERT_NE(scene, nullptr);
    // Keeps only server rows and strips the prefix: "Server Message:" is 15 characters long, so
    // "Server Message:Support" becomes "Support".
    auto serverRows = [&](InboxScene& s) {
        std::vector<std::string> out;
        for (const auto& r : Rows(s))
            if (r.rfind("Server Message:", 0) == 0) out.push_back(r.substr(15));
        return out;
    };
    // Waits for the rows themselves, as this first opening has no cached notices to show and they
    // exist only once the reply has been handled.
    ASSERT_TRUE(PumpUntil([&] { return serverRows(*scene).size() == 3; }));
    EXPECT_EQ(serverRows(*scene),
              (std::vector<std::string>{"Support", "A welcome gift", "Welcome to Kestova"}))
        << "rebuilt on top by the fetch, so in reverse";
    EXPECT_EQ(ServerMessageHelper::Get().GetNumber(), 3);
    const std::int64_t coins = BoosterHelper::Inventory()->GetBoosterNumber("booster_coins");

    // Index 1 is the gift in the reversed list checked above. It counts over the whole list, so it
    // holds only while the server group is on top.
    engine::Transform* gift = Holder(*scene).GetChild(1);
    gift->Find("buttons")->GetChild(0)->gameObject().GetComponent<engine::ui::Button>()->Click();
    // The box opens over the inbox, which makes it the top scene of the default manager.
    BaseScene* box = MySceneManager::GetDefault().GetTopScene();
    ASSERT_NE(box, nullptr);
    ASSERT_EQ(box->transform().Find(MessageBoxScene::kRightTop)->childCount(), 0) << "one button only";
    auto* collect = box->transform().Find(MessageBoxScene::kButtons)->GetChild(0);
    EXPECT_EQ(TextOf(collect->Find("label")), "Collect");
    collect->gameObject().GetComponent<engine::ui::Button>()->Click();
    Run(1);
    // Collecting closes the inbox as well as the box, so the old scene pointer must not be used
    // from here on; it is assigned again by the next opening.
    EXPECT_EQ(world_.world().FindFirst<InboxScene>(), nullptr) << "the inbox closed";
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins + 100);
    EXPECT_EQ(ServerMessageHelper::Get().GetNumber(), 2);
    MySceneManager::GetFront().Clear();

    // The total after exactly one more fetch. Testing for equality below also fails if the second
    // opening sends two.
    const size_t fetches = Arrived("/container/message/503") + 1;
    scene = InboxScene::Open();
    ASSERT_NE(scene, nullptr);
    // Read straight after opening, before the reply, so these are the cached rows in their stored
    // order. The fetch then puts the group on top and reverses it, which is why the last check
    // compares only the number.
    EXPECT_EQ(serverRows(*scene), (std::vector<std::string>{"Welcome to Kestova", "Support"}));
    ASSERT_TRUE(PumpUntil([&] {
        return Arrived("/container/message/503") == fetches &&
               !ApiHelper::Get().IsRunning(
                   ApiHelper::CallIdentity(true, ApiHelper::Get().settings().MessageServer, 503));
    }));
    Run(0.2);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins + 100) << "never twice";
    // The second reply must not bring the collected gift back as a third row.
    EXPECT_EQ(serverRows(*scene).size(), 2u);
}

// Adds what the local rows depend on: a network, a known application version and a loaded video.
class LocalRowsTest : public InboxSceneTest {
protected:
    void SetUp() override {
        InboxSceneTest::SetUp();
        InitNetwork();
        engine::DeviceSettings device;
        // The running version that the version row compares with new_version.txt.
        device.applicationVersion = "1.2.0";
        engine::Device::ResetForTests(device);
        LoadVideos();
    }
    // The player's state the local rows read: a reward video on offer, the daily bonus claimed today and
    // its video watched, and a player of several days (the only kind offered the daily video).
    void State(bool video, bool watched, bool dailyOffered) {
        // Writes saved values only and raises no event, so an open list or badge does not follow
        // by itself. The last value, 5 or 0 days played, picks between the two profiles of
        // LoadVideos.
        VideoOffered(video);
        data().SetGroupValue(KestovaHelper3::kRowdayGroup, "LastPlayTicks",
                             SavedValue::Date(ServerHelper::Now().Date(), World().clock()));
        data().SetValue("daily_bonus_reward", watched);
        data().SetValue("PlayDaily", dailyOffered ? 5 : 0);
    }
    const std::vector<std::string>& events() { return GoogleAdHelper::Get().usageAnalytics().events(); }
    // "<icon> <buttons>" of every row.
    std::vector<std::string> Local() {
        // Asks the source directly, without a scene. An unset buttons field is printed as 0, so a
        // row that only informs reads like "inbox_update_version 0".
        std::vector<std::string> out;
        for (const auto& row : LocalMessageHelper::Get().GetMessage())
            out.push_back(row.icon + " " + std::to_string(row.buttons ? row.buttons->size() : 0));
        return out;
    }
    void Connect() {
        // The answer comes later, so the connection is waited for before a test relies on server
        // time.
        ServerHelper::Get().SyncServerTime();
        ASSERT_TRUE(PumpUntil([] { return ServerHelper::Get().IsConnect(); }));
    }
};

TEST_F(LocalRowsTest, RowsFollowThePlayersStateInTheirOrder) {
    KestovaHelper2::SetLastPlayLevel(6);
    Connect();
    struct Case {
        const char* name;
        bool notifications, signedIn, video, watched, dailyOffered;
        int level;
        std::vector<std::string> rows;
        // Not the number of rows or of buttons: with everything on offer there are six rows, but
        // only the reward video and the unwatched daily video count, giving 2. A watched daily
        // video keeps its row, loses its button and counts 0.
        int count;
    };
    // The daily row is present at level 6 and gone at level 4. As 4 is above the bundle's
    // daily_bonus_video_level of 3, that setting alone does not decide it.
    const Case cases[] = {
        {"quiet player: the page and the version only",
         true,
         true,
         false,
         false,
         false,
         6,
         {"inbox_facebook_home_icon 1", "inbox_update_version 0"},
         0},
        {"everything on offer",
         false,
         false,
         true,
         false,
         true,
         6,
         {"store_cash_icon 1", "icon_booster_shovel 1", "inbox_notification_icon 1",
          "inbox_facebook_home_icon 1", "inbox_facebook_login_icon 1", "inbox_update_version 0"},
         2},
        {"daily video watched",
         true,
         true,
         false,
         true,
         true,
         6,
         {"icon_booster_shovel 0", "inbox_facebook_home_icon 1", "inbox_update_version 0"},
         0},
        {"below the daily bonus level",
         true,
         true,
         false,
         false,
         true,
         4,
         {"inbox_facebook_home_icon 1", "inbox_update_version 0"},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceNotification::Get().provider().SetEnabled(c.notifications);
        // The login carries over from one case to the next, so it is changed only where the case
        // differs: the second case signs out and the third signs in again.
        if (c.signedIn && !MySocialHelper::IsLogin()) SignIn("100001");
        if (!c.signedIn && MySocialHelper::IsLogin()) MySocialHelper::Logout(SocialPlatform::Facebook);
        State(c.video, c.watched, c.dailyOffered);
        KestovaHelper2::SetLastPlayLevel(c.level);
        EXPECT_EQ(Local(), c.rows);
        EXPECT_EQ(LocalMessageHelper::Get().GetNumber(), c.count);
    }
    // The rest of the state is that of the last case. With the video on offer its row comes first,
    // so index 0 is the reward video.
    VideoOffered(true);
    const auto rows = LocalMessageHelper::Get().GetMessage();
    EXPECT_EQ(rows[0].icon_title, "x1,500");
    EXPECT_EQ(rows[0].buttons->at(0).label, "<img> Watch");
    EXPECT_TRUE(rows[0].buttons->at(0).isExclamationMark);
    // Building the rows is itself what reports the button as shown, so the event is there although
    // no scene is open. Each further GetMessage in this state may add to the log.
    EXPECT_EQ(events().back(), "inbox_video_btn_showing");
}

TEST_F(LocalRowsTest, ANewerVersionFileOffersTheUpdate) {
    struct Case {
        const char *newest, *running;
        bool newer;
    };
    // Parts compare as numbers, so 1.10.0 beats 1.9.9 although it sorts lower as text. A longer
    // version beats its own prefix even when the extra part is 0: 1.2.0 is newer than 1.2, but not
    // the reverse. Text without a version, or none at all, offers no update.
    const Case cases[] = {
        {"1.3", "1.2.0", true},    {"1.2.0", "1.2.0", false}, {"1.2.0", "1.2", true}, {"1.2", "1.2.0", false},
        {"1.10.0", "1.9.9", true}, {"soon", "1.2.0", false},  {"", "1.2.0", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LocalMessageHelper::HasNewerVersion(c.newest, c.running), c.newer) << c.newest;
    EXPECT_EQ(Local().back(), "inbox_update_version 0") << "no file: no new version";
    // The file ends in a newline, which must not spoil the comparison. 9.0.1 is above the running
    // 1.2.0, so the version row gains its button.
    LoadBundle("inbox.assetbundle", {{"new_version.txt", "9.0.1\n"}});
    EXPECT_EQ(Local().back(), "inbox_update_version 1");
}

// Goes through three showings: closed early, watched with the row in view, and watched after the
// inbox has been closed.
TEST_F(LocalRowsTest, WatchedVideosChangeTheRowsAndGrantEvenWithTheInboxClosed) {
    KestovaHelper2::SetLastPlayLevel(6);
    Connect();
    // The reward video is off and the daily one unwatched, so the daily row alone makes up the
    // count of 1 below.
    State(false, false, true);
    engine::RewardedVideoUnit& unit = GoogleAdHelper::Get().provider().rewardedVideo();
    int changed = 0;
    auto sub = LocalMessageHelper::Get().onChanged.Subscribe([&] { ++changed; });

    InboxScene* scene = InboxScene::Open();
    ASSERT_NE(scene, nullptr);
    // Replaces the local rows by the daily one, on top, so that child 0 is known to be that row.
    scene->UpdateMessageUI("Local Message", {LocalMessageHelper::Get().GetDailyWatchVideoReward()}, true);
    engine::Transform* row = Holder(*scene).GetChild(0);
    EXPECT_EQ(TextOf(row->Find("buttons")->GetChild(0)->Find("label")), "Watch") << "a plain label drops the icon mark";
    EXPECT_EQ(LocalMessageHelper::Get().GetNumber(), 1);
    // The script decides how the next showing ends and is therefore set before the press.
    unit.script.show = engine::AdScript::Show::ClosedEarly;
    row->Find("buttons")->GetChild(0)->gameObject().GetComponent<engine::ui::Button>()->Click();
    Run(3);
    ASSERT_EQ(unit.showings(), 1);
    EXPECT_EQ(row->Find("buttons")->childCount(), 1) << "not watched to the end: nothing changes";
    unit.script.show = engine::AdScript::Show::Watched;
    row->Find("buttons")->GetChild(0)->gameObject().GetComponent<engine::ui::Button>()->Click();
    Run(7);
    ASSERT_EQ(unit.showings(), 2);
    // The same row object is refilled in place: the doubled label appears and the button goes,
    // without the list being rebuilt by the test.
    EXPECT_EQ(TextOf(row->Find("icon/label")), "x2");
    EXPECT_EQ(row->Find("buttons")->childCount(), 0);
    // One event after two showings: the one closed early raised none.
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(LocalMessageHelper::Get().GetNumber(), 0);

    VideoOffered(true);
    const std::int64_t coins = BoosterHelper::Inventory()->GetBoosterNumber("booster_coins");
    // Remembers the length of the log so that only events of the last showing are compared,
    // whatever the earlier ones reported.
    const std::size_t eventsBefore = events().size();
    // Passing null instead of a row shows that the grant does not depend on a widget. The
    // GetMessage call here also accounts for the showing event expected below.
    LocalMessageHelper::Get().GetMessage()[0].buttons->at(0).onClick(nullptr);
    ASSERT_TRUE(unit.IsShowing());
    MySceneManager::GetDefault().Close(scene);  // the player left before the video ended
    // Half a second is too short for the video to end, so the coins must be unchanged: the grant
    // comes at the end and not at the press.
    Run(0.5);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins);
    Run(6);
    EXPECT_EQ(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins + 1500);
    // The saved file is checked as well as the inventory, and the amount is stored there as a
    // floating-point number.
    EXPECT_EQ(OnDisk()["pack"]["booster_coins"]["index"], nlohmann::json(double(coins + 1500)));
    EXPECT_EQ(changed, 2);
    EXPECT_EQ(std::vector<std::string>(events().begin() + std::ptrdiff_t(eventsBefore), events().end()),
              (std::vector<std::string>{"inbox_video_btn_showing", "inbox_video_btn_onclick",
                                        "inbox_video_btn_watch"}));
}

}  // namespace
}  // namespace kestova
