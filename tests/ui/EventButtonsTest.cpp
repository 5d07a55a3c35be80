/*
 * Tests the buttons of timed events: they show while their event runs, and hide when the countdown
 * ends or when the event's screen closes after the event is over. The components read event state
 * through the functions in EventButtonHooks, so a test changes a FakeEvent or a captured variable
 * and then refreshes the component or lets time pass. Hooks have to be in place before the
 * component is added, because it refreshes itself at that moment. The remaining tests cover room
 * cards, the offline mark against a local server, and the coming soon button.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/MySceneManager.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/ServerHelper.h"
#include "tests/support/backend/BackendTestServer.h"
#include "tests/ui/ToolkitFixture.h"
#include "ui/EventButtons.h"
#include "ui/KestovaHelper2.h"
#include "ui/UIRemainLabel.h"

namespace kestova {
namespace {

using engine::TimeSpan;

// An event the test drives: running until a time on the world clock.
struct FakeEvent {
    // Has to be set before Running or a hook is called, since both read the time through it.
    engine::World* world = nullptr;
    engine::DateTime end;
    // Ends the event at once when false, whatever the clock says.
    bool enabled = true;
    int opened = 0;
    // May stay empty: a click is still counted in opened, but it gives back no scene.
    std::function<BaseScene*()> open;

    // The comparison is strict, so the event is over at the very moment of its end.
    bool Running() const { return enabled && (end - world->clock().Now()).ticks > 0; }
    // The functions capture this object and read its fields at each call. A test can therefore
    // change the end or enabled later, but the object must stay in place for as long as the hooks
    // are used.
    EventButtonHooks::Event Hook() {
        return {[this] { return Running(); }, [this] { return end - world->clock().Now(); },
                [this]() -> BaseScene* {
                    ++opened;
                    return open ? open() : nullptr;
                }};
    }
};

class EventButtonsTest : public testing::ToolkitFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(contentLoaded);
        for (FakeEvent* e : {&streak, &pass, &collect}) {
            e->world = &world();
            // Two hours is far beyond what these tests run, so an event ends only where a test
            // moves its end or disables it.
            e->end = world().clock().Now() + TimeSpan::FromHours(2);
        }
        auto& hooks = EventButtonHooks::Get();
        hooks.continueWin = streak.Hook();
        hooks.passLevelReward = pass.Hook();
        hooks.activityCollect = collect.Hook();
        hooks.updateWinNumber = [this] { ++interruptedChecks; };
        hooks.winNumber = [this] { return winNumber; };
        // Rungs count from 0: a streak of 2 stands on index 1, the one index with an icon here.
        hooks.rungIcon = [](int at) { return at == 1 ? std::string("Sprites/UI/badge.png") : std::string(); };
        hooks.collectProgress = [] { return std::string("35%"); };
    }

    // Builds by hand the tree of names the strip looks up. PassLevelReward gets no reward child;
    // the other two differ in what theirs holds, an icon image for the streak and a text for the
    // collected progress.
    engine::GameObject& Strip() {
        engine::GameObject& strip = hw.Create("strip");
        for (const char* group : {"ContinueWin", "PassLevelReward", "ActivityCollect"}) {
            engine::GameObject& g = hw.Create(group, strip);
            engine::GameObject& button = hw.Create("button", g);
            button.AddComponent<engine::ui::Button>();
            engine::GameObject& remain = hw.Create("remainLabel", hw.Create("tiao", button));
            remain.AddComponent<engine::ui::Text>();
            remain.AddComponent<UIRemainLabel>();
            if (std::string(group) == "PassLevelReward") continue;
            engine::GameObject& reward = hw.Create("reward", g);
            if (std::string(group) == "ContinueWin")
                hw.Create("icon", reward).AddComponent<engine::ui::Image>();
            else
                hw.Create("label", reward).AddComponent<engine::ui::Text>();
        }
        // Added last, because it looks up its children and does its first refresh while being
        // added; the tests read the result without a step in between.
        strip.AddComponent<ActivityBehaveUI>();
        return strip;
    }
    // Reads the object's own flag and not its parents', so a child can count as shown inside a
    // hidden group. The path has to exist.
    static bool Shown(engine::GameObject& strip, const std::string& path) {
        return strip.transform().Find(path)->gameObject().activeSelf();
    }
    static engine::ui::Button& ButtonOf(engine::GameObject& strip, const std::string& group) {
        return *strip.transform().Find(group + "/button")->gameObject().GetComponent<engine::ui::Button>();
    }
    // Event ends are on the world clock while frames and tweens run on steps, so both are moved by
    // the same amount. The clock jumps first, so the frames that follow already see the later
    // time.
    void Later(double seconds) {
        hw.clock().Advance(TimeSpan::FromSeconds(seconds));
        RunSeconds(seconds);
    }

    FakeEvent streak, pass, collect;
    int winNumber = 0;
    int interruptedChecks = 0;
};

TEST_F(EventButtonsTest, WinStreakButtonShowsTheBadgeOfTheCurrentRungAndPopsItIn) {
    engine::GameObject& strip = Strip();
    EXPECT_EQ(interruptedChecks, 1) << "an interrupted level is checked as the strip is made";
    EXPECT_TRUE(Shown(strip, "ContinueWin"));
    EXPECT_FALSE(Shown(strip, "ContinueWin/reward")) << "no badge for a streak of 0";
    ButtonOf(strip, "ContinueWin").Click();
    EXPECT_EQ(streak.opened, 1);

    winNumber = 2;
    // The streak changed without any signal, so the strip is refreshed by hand. The badge then
    // starts at scale 0, is still there after 0.9 s and has reached full size by 1.5 s.
    strip.GetComponent<ActivityBehaveUI>()->UpdateUI();
    engine::Transform& badge = *strip.transform().Find("ContinueWin/reward");
    EXPECT_TRUE(badge.gameObject().activeSelf());
    auto* icon = badge.Find("icon")->gameObject().GetComponent<engine::ui::Image>();
    EXPECT_NE(icon->sprite(), nullptr) << "the second rung's icon";
    EXPECT_EQ(badge.localScale().x, 0.0f);
    RunSeconds(0.9);
    EXPECT_EQ(badge.localScale().x, 0.0f) << "waits a second";
    RunSeconds(0.6);
    EXPECT_FLOAT_EQ(badge.localScale().x, 1.0f);
    ButtonOf(strip, "ContinueWin").Click();
    EXPECT_EQ(streak.opened, 2) << "a refresh replaces the listener rather than adding one";
}

TEST_F(EventButtonsTest, AButtonHidesWhenItsCountdownEndsAndProgressShowsWhileHidden) {
    // Set before the strip is made, so that its first refresh already counts down to this end.
    streak.end = world().clock().Now() + TimeSpan::FromSeconds(3);
    collect.enabled = false;
    engine::GameObject& strip = Strip();
    EXPECT_TRUE(Shown(strip, "ContinueWin"));
    EXPECT_FALSE(Shown(strip, "ActivityCollect"));
    EXPECT_EQ(strip.transform()
                  .Find("ActivityCollect/reward/label")
                  ->gameObject()
                  .GetComponent<engine::ui::Text>()
                  ->displayedText(),
              "35%");
    // Leaves one second of the three. The next call brings the total to 4.5 s, past this end but
    // far short of the two hours of PassLevelReward.
    Later(2);
    EXPECT_TRUE(Shown(strip, "ContinueWin"));
    Later(2.5);
    EXPECT_FALSE(Shown(strip, "ContinueWin")) << "hidden by its own countdown";
    EXPECT_TRUE(Shown(strip, "PassLevelReward"));
}

TEST_F(EventButtonsTest, ClosingAnEventScreenAfterTheEventEndedHidesItsButton) {
    engine::Handle<BaseScene> screen;
    // The scene is handed back to the strip, which needs it to notice when the screen closes.
    collect.open = [&]() -> BaseScene* {
        engine::GameObject& go = hw.Create("collect screen");
        auto* scene = MySceneManager::GetDefault().Popup<BaseScene>(go);
        screen = engine::Handle<BaseScene>(scene);
        return scene;
    };
    engine::GameObject& strip = Strip();
    ButtonOf(strip, "ActivityCollect").Click();
    ASSERT_TRUE(screen);
    RunSeconds(1);
    EXPECT_TRUE(Shown(strip, "ActivityCollect"));
    collect.enabled = false;  // collected on the screen
    MySceneManager::GetDefault().Close(screen.get());
    // The test does not call UpdateUI here: closing the screen has to bring about the refresh that
    // hides the button.
    RunSeconds(1);
    EXPECT_FALSE(Shown(strip, "ActivityCollect"));
}

TEST_F(EventButtonsTest, AGroupWithAMissingChildIsLeftAsTheTemplateHasIt) {
    // With the event off, a normal refresh hides this group. After a child is removed and the
    // group is shown by hand, a refresh that still handled it would hide it again, so staying
    // visible proves that it was skipped.
    streak.enabled = false;
    engine::GameObject& strip = Strip();
    ASSERT_FALSE(Shown(strip, "ContinueWin"));
    world().Destroy(strip.transform().Find("ContinueWin/reward/icon")->gameObject());
    RunSeconds(0.1);
    strip.transform().Find("ContinueWin")->gameObject().SetActive(true);
    strip.GetComponent<ActivityBehaveUI>()->UpdateUI();
    EXPECT_TRUE(Shown(strip, "ContinueWin"));
}

TEST_F(EventButtonsTest, BuildButtonKeepsCountingWhileHiddenAndTracksItsBadge) {
    auto& hooks = EventButtonHooks::Get();
    bool showing = false;
    bool affordable = true;
    int exchanges = 0;
    const engine::DateTime end = world().clock().Now() + TimeSpan::FromSeconds(3);
    hooks.buildIsShowing = [&] { return showing; };
    hooks.buildIsRunning = [&] { return (end - world().clock().Now()).ticks > 0; };
    hooks.buildRemain = [&] { return end - world().clock().Now(); };
    hooks.buildHasExchange = [&] { return affordable; };
    hooks.buildShowExchange = [&] { ++exchanges; };
    engine::GameObject& go = hw.Create("build");
    go.AddComponent<engine::ui::Button>();
    engine::GameObject& remain = hw.Create("RemainLabel", go);
    remain.AddComponent<engine::ui::Text>();
    remain.AddComponent<UIRemainLabel>();
    hw.Create("progress_ui", go);
    // Refreshes while being added: the button hides because showing is false, yet its badge is
    // made all the same because an exchange is affordable.
    auto& build = go.AddComponent<BuildActivityUI>();
    EXPECT_FALSE(go.activeSelf());
    EXPECT_FALSE(go.transform().Find("progress_ui")->gameObject().activeSelf());
    const bool marked = go.transform().Find(KestovaHelper2::ExclamationMark_String) != nullptr;
    EXPECT_TRUE(marked);
    showing = true;
    affordable = false;
    build.UpdateUI();
    EXPECT_TRUE(go.activeSelf());
    // Gives the removed badge time to leave the children before they are searched.
    RunSeconds(0.1);
    EXPECT_EQ(go.transform().Find(KestovaHelper2::ExclamationMark_String), nullptr);
    go.GetComponent<engine::ui::Button>()->Click();
    // A refresh between two clicks: had it added a second listener, the second click would bring
    // the count to 3.
    build.UpdateUI();
    go.GetComponent<engine::ui::Button>()->Click();
    EXPECT_EQ(exchanges, 2);
    // Four seconds on the world clock pass the three-second end. The component has to hide itself
    // although showing is still true.
    Later(4);
    EXPECT_FALSE(go.activeSelf()) << "the event ended: hidden by its countdown";
}

TEST_F(EventButtonsTest, RoomCardEntersOpenRoomsAndToastsLockedOnes) {
    auto& hooks = EventButtonHooks::Get();
    std::vector<std::string> joined;
    hooks.isRoomAvailable = [](const std::string& id) { return id == "room_apartment"; };
    hooks.joinToRoom = [&](const RoomConfig& room, engine::Vec3) { joined.push_back(room.id); };
    // The locked room comes first and must leave nothing in joined, so the list ends up with the
    // open room alone.
    for (const char* id : {"room_garden", "room_apartment"}) {
        engine::GameObject& card = hw.Create(id);
        card.AddComponent<engine::ui::Button>();
        auto& thumb = card.AddComponent<RoomThumUI>();
        RoomConfig room;
        room.id = id;
        thumb.OnStart(room);
        EXPECT_EQ(thumb.room_id, id);
        card.GetComponent<engine::ui::Button>()->Click();
        RunSeconds(0.6);
    }
    EXPECT_EQ(joined, std::vector<std::string>{"room_apartment"});
    bool toasted = false;
    // The toast is not handed back by the click, so all texts in the world are searched. It is
    // recognised by its message key, which is what it displays here.
    for (auto* t : world().FindAll<engine::ui::Text>()) toasted |= t->displayedText() == "message_room_lock";
    EXPECT_TRUE(toasted);
}

TEST_F(EventButtonsTest, OfflineMarkHidesOnTheFirstSynchronisationOnly) {
    testing::BackendTestServer server;
    ApiHelper::Get().UseSettings(ApiHelper::SettingsFor(server.Root(), ApiHelper::Get().settings()));
    // Read after the settings were pointed at the local server, because the call is later
    // recognised by this address.
    const std::string timeService = ApiHelper::Get().settings().SyncTimeServer;
    // The clock's replies come over real HTTP while the world steps on its fixed clock.
    const auto measured = [&] {
        // Rebuilds the identity of the request that ServerHelper makes, so the loop can wait for
        // that call without holding it.
        const auto call = ApiHelper::CallIdentity(false, timeService, std::nullopt);
        // Real time and not world time, so a reply that fails to come gives false after eight
        // seconds instead of hanging the test.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (ApiHelper::Get().IsRunning(call) && std::chrono::steady_clock::now() < end) {
            hw.Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return !ApiHelper::Get().IsRunning(call);
    };
    engine::GameObject& mark = hw.Create("offline");
    mark.AddComponent<ConnectServerUI>();
    EXPECT_TRUE(mark.activeSelf()) << "as the template has it until the first event";
    ServerHelper::Get().SyncServerTime();
    ASSERT_TRUE(measured());
    ASSERT_TRUE(ServerHelper::Get().IsConnect());
    EXPECT_FALSE(mark.activeSelf());
    // Regaining focus measures again, and that measurement fails; nothing says so.
    server.Script("/container/synctime", testing::BackendTestServer::Reply::Status(500));
    world().RaiseFocus(true);
    ASSERT_TRUE(measured());
    // The failed measurement has already changed the connection state, but the mark is not told,
    // so it stays hidden until the focus change below makes it look again.
    ASSERT_FALSE(ServerHelper::Get().IsConnect());
    EXPECT_FALSE(mark.activeSelf());
    world().RaiseFocus(false);
    EXPECT_TRUE(mark.activeSelf()) << "the next change after a failed synchronisation shows it again";
}

TEST_F(EventButtonsTest, ComingSoonButtonToasts) {
    engine::GameObject& go = hw.Create("soon");
    // The button has to exist before ComingsoonUI is added, since the click comes straight after
    // with no step for a later lookup.
    hw.Create("button", go).AddComponent<engine::ui::Button>();
    go.AddComponent<ComingsoonUI>();
    go.transform().Find("button")->gameObject().GetComponent<engine::ui::Button>()->Click();
    bool toasted = false;
    for (auto* t : world().FindAll<engine::ui::Text>()) toasted |= t->displayedText() == "message_comingsoon";
    EXPECT_TRUE(toasted);
}

}  // namespace
}  // namespace kestova
