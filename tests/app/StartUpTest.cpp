/*
 * These tests start the game at its splash on the shipped content and follow a player through the
 * title screen, the comic, the rooms, the town map, the settings and the inbox. The fixture keeps
 * the saved game, the data folder and the world apart, so a test can prepare a save, start, stop
 * and start again. The order is always to write the save first, then Start, then wait for the
 * title screen, then press play. Game time moves only when the world is stepped, while tests with
 * a local server also wait in real time for replies. Screens are found on three stacks: front,
 * default and back.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/ContentBundles.h"
#include "app/KestovaApp.h"
#include "app/KestovaSplash.h"
#include "clubs/ServerTeamHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/DailyBonus.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Folders.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/LoaderHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SavedValue.h"
#include "framework/SingletonRegistry.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/ServerHelper.h"
#include "level/LevelStartScene.h"
#include "level/UITutorial.h"
#include "meta/ComicScene.h"
#include "meta/DecorationHelper.h"
#include "meta/HomeScene.h"
#include "meta/LobbyScene.h"
#include "meta/MyStoryHelper.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "protocol/Club.h"
#include "protocol/ProtoDataUtility.h"
#include "social/inbox/FacebookMessageHelper.h"
#include "social/inbox/InboxHooks.h"
#include "social/inbox/InboxScene.h"
#include "social/inbox/LocalMessageHelper.h"
#include "social/inbox/ServerMessageHelper.h"
#include "social/players/AvatarScene.h"
#include "social/players/CityPlayerHelper.h"
#include "social/settings/SettingScene.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/ImageCompare.h"
#include "tests/support/TempFolder.h"
#include "tests/support/backend/BackendTestServer.h"
#include "ui/CommonAssets.h"
#include "ui/MessageBoxScene.h"

namespace kestova::app {
namespace {

// A run of the game from its splash on the shipped content, on the fixed-step clock.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Static state is cleared before the store is set, so nothing cached from an earlier test
        // is mixed into the new save.
        Reset();
        FreshStore();
    }
    // A saved game that has seen the comic, unless `comicSeen` is false (a new player).
    void FreshStore(bool comicSeen = true) {
        auto memory = std::make_unique<MemoryKeyValueStore>();
        // The plain pointer is taken before ownership moves away. It lets a test count saves, and
        // is good only as long as this store stays installed.
        store = memory.get();
        PlayerPrefsHelper::SetStore(std::move(memory));
        // The saved game is read again from the new store.
        GameDataHelper::Dispose();
        // This comes after the dispose, so the flag is written to the new store and not to the old
        // saved game.
        if (comicSeen) SeenComic();
    }
    static void SeenComic() {
        // False means the comic is done. A missing flag or any other value still plays it, so the
        // value itself matters and not just its presence.
        GameDataHelper::Get().SetGroupValue("Tutorial", "ComicScene", Json(false));
        GameDataHelper::Get().Save();
    }
    // The default is a null Json, which lets a test tell a flag that was never written from one
    // that is false.
    static Json ComicFlag() { return GameDataHelper::Get().GetGroupValue("Tutorial", "ComicScene", Json()); }
    void TearDown() override {
        // A test may already have stopped the game itself. Stop then finds no world and skips the
        // quit event.
        Stop();
        Reset();
    }
    // Puts back everything static that a run fills: singletons, loaded bundles, room state, and
    // the hooks through which assets and prefabs are found. Call it after Stop, when no world uses
    // them any more.
    static void Reset() {
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        RoomScene::ResetForTests();
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        PrefabSource::Install(nullptr);
    }
    // Starts the game on the store in place.
    void Start(bool offscreen = false) {
        // The same folder is used for each start within a test, so a second start finds the files
        // of the first.
        engine::Folders::Instance().SetPersistentDataPath(data.path());
        hw = std::make_unique<testing::HeadlessWorld>();
        // Only the golden test needs real pixels. The other tests run with no render system at
        // all, and the user interface is then left unattached.
        if (offscreen) {
            auto backend = engine::SdlBackend::Create({"Kestova", {1280, 720}, true});
            // A failed ASSERT returns from Start before the splash exists, so nothing further is
            // set up.
            ASSERT_NE(backend, nullptr);
            render = std::make_unique<engine::RenderSystem>(hw->world(), std::move(backend));
        }
        tweens = std::make_unique<engine::TweenRunner>(hw->world());
        auto& ui = hw->Create("UiSystem").AddComponent<engine::ui::UiSystem>();
        if (render) ui.AttachRenderSystem(*render);
        hw->Create("EventSystem").AddComponent<engine::ui::EventSystem>();
        // The splash is added after tweens, user interface and events, which it relies on, and the
        // start event is raised once everything is in place.
        hw->Create("KestovaSplash").AddComponent<KestovaSplash>();
        hw->world().RaiseStart();
    }
    void Stop() {
        // The quit event goes out while the whole game is still alive, so its handlers can save.
        if (hw) hw->world().RaiseQuit();
        // Tweens and renderer hold on to the world, so they are released before it.
        tweens.reset();
        render.reset();
        hw.reset();
        engine::Folders::ResetForTests();
    }
    // Null when the front stack is empty or has another screen on top, so it also answers whether
    // the title screen is showing.
    HomeScene* Title() { return dynamic_cast<HomeScene*>(MySceneManager::GetFront().GetTopScene()); }
    // Runs until the title screen offers play, at most `seconds`.
    HomeScene* ReadyTitle(double seconds = 5) {
        // Looks first and runs after, in steps of 0.1 seconds, so a title screen that is already
        // ready costs no game time. With the default limit this makes about 50 looks.
        for (double t = 0; t < seconds; t += 0.1) {
            if (HomeScene* home = Title(); home && home->ready()) return home;
            hw->RunSeconds(0.1);
        }
        return nullptr;
    }
    void PressPlay() {
        // Waiting for readiness matters because the title screen opens while content is still
        // loading and offers play only afterwards.
        HomeScene* home = ReadyTitle();
        ASSERT_NE(home, nullptr) << "the title screen never offered play";
        home->transform().Find(HomeScene::kPlay)->gameObject().GetComponent<engine::ui::Button>()->Click();
        // Three seconds let the next screen open and the title screen close, which callers check
        // right away.
        hw->RunSeconds(3);
    }
    // Looks only at the top of the default stack. It is null when a popup of another type covers
    // the wanted screen, even if that screen is open below.
    template <class T>
    T* Shown() {
        return dynamic_cast<T*>(MySceneManager::GetDefault().GetTopScene());
    }
    // Away in the background for `minutes` on the world's clock.
    void Away(double minutes) {
        // The clock jumps between pause and resume without running a frame, so the game learns of
        // the absence only from the time difference. The half second afterwards lets a returning
        // title screen open.
        hw->world().RaisePause(true);
        hw->clock().Advance(engine::TimeSpan::FromMinutes(minutes));
        hw->world().RaisePause(false);
        hw->RunSeconds(0.5);
    }

    // Removed last, after the world and its helpers, because it is declared first.
    TempFolder data;
    // Not owned. It is null while a test uses a database store instead.
    MemoryKeyValueStore* store = nullptr;
    // The world stands before the renderer and tweens, so it is also destroyed after them if Stop
    // never ran.
    std::unique_ptr<testing::HeadlessWorld> hw;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::TweenRunner> tweens;
};

TEST_F(StartUpTest, PlayLeadsFromTheTitleScreenToTheLastRoom) {
    // Level 1 with the comic seen: no comic, the default room.
    Start();
    // A fifth of a second is enough to open the title screen but not to leave it, so no room may
    // be showing yet.
    hw->RunSeconds(0.2);
    ASSERT_NE(Title(), nullptr) << "the title screen opens first";
    EXPECT_EQ(Shown<RoomScene>(), nullptr);
    PressPlay();
    EXPECT_NE(Shown<RoomScene>(), nullptr);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0) << "the title screen closes";
    EXPECT_EQ(DecorationHelper::GetLastPlayRoomId(), "coffee_shop");
}

TEST_F(StartUpTest, AfterTheComicAFirstStartIsWelcomedInTheCoffeeShopAndPointedAtTheDoor) {
    Start();
    PressPlay();
    // As the comic's end does: the room again, with the room-entry popups.
    KestovaHelper::JoinToRoom(nullptr, true);
    hw->RunSeconds(3);
    ASSERT_NE(Shown<RoomScene>(), nullptr);
    // Joins the texts of all objects named "message", since the dialog and the tutorial hint each
    // show theirs under that name.
    auto shown = [this] {
        std::string all;
        for (auto* text : hw->world().FindAll<engine::ui::Text>())
            if (text->gameObject().name() == "message") all += text->text();
        return all;
    };
    EXPECT_NE(shown().find("Welcome to the old coffee shop"), std::string::npos) << shown();
    // Through the welcome's pages with the dialog's full-screen tap.
    for (int i = 0; i < 8; ++i) {
        // One tap per pass. The search stops after the click because the click may change the
        // buttons being looped over. The parent only has to begin with "full_button", so
        // "full_button(Clone)" matches as well.
        for (auto* button : hw->world().FindAll<engine::ui::Button>())
            if (button->gameObject().name() == "background" && button->transform().parent() &&
                button->transform().parent()->gameObject().name().rfind("full_button", 0) == 0) {
                button->Click();
                break;
            }
        hw->RunSeconds(0.3);
    }
    hw->RunSeconds(1.5);
    EXPECT_NE(shown().find("Tap its icon"), std::string::npos) << shown();
    EXPECT_FALSE(hw->world().FindAll<UITutorial>().empty()) << "the door's icon is spotlit";
    // The story is marked as played, so the welcome counts as finished and not merely closed.
    EXPECT_TRUE(MyStoryHelper::IsPlayed("coffee_shop", "coffee_welcome"));
}

TEST_F(StartUpTest, ALastRoomThatCannotBeEnteredLeadsToTheTownMap) {
    for (const char* room : {"no_such_room", ""}) {
        SCOPED_TRACE(room);
        // Each pass gets its own save, written before Start, because play reads the last room from
        // it.
        FreshStore();
        GameDataHelper::Get().SetGroupValue("player", "lastPlayRoom", Json(room));
        GameDataHelper::Get().Save();
        Start();
        PressPlay();
        EXPECT_NE(Shown<LobbyScene>(), nullptr);
        EXPECT_EQ(Shown<RoomScene>(), nullptr);
        hw->RunSeconds(3);
        EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0) << "the title screen closes once the map has loaded";
        // Stopping and resetting inside the loop keeps the town map of one case from being found
        // by the next.
        Stop();
        Reset();
    }
}

TEST_F(StartUpTest, ALongAbsenceBringsTheTitleScreenBack) {
    struct Case {
        bool level;
        double minutes;
        bool title;
    };
    // The cases sit around the limits. In a room 9 minutes are still tolerated and 10 are not. In
    // a level 20 are tolerated and 30 are not, so being in a level allows a longer absence.
    const Case cases[] = {{false, 9, false}, {false, 10, true}, {true, 20, false}, {true, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + (c.level ? " minutes in a level" : " minutes in the room"));
        Start();
        PressPlay();
        ASSERT_NE(Shown<RoomScene>(), nullptr);
        if (c.level) {
            // A level screen on the back stack, as the level road opens it.
            MySceneManager::GetBack().Popup<BaseScene>(hw->Create("PlayScene"));
            // The level screen is given time to settle before the game goes to the background.
            hw->RunSeconds(0.5);
        }
        Away(c.minutes);
        EXPECT_EQ(Title() != nullptr, c.title);
        if (c.title) {
            // Play from the returned title screen must lead to the room again and leave no old
            // level behind it.
            PressPlay();
            EXPECT_NE(Shown<RoomScene>(), nullptr);
            EXPECT_EQ(MySceneManager::GetBack().SceneCount(), 0) << "the level is dropped";
            EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0);
        } else if (c.level) {
            // Without the title screen the level must still be there, so a short absence costs no
            // progress.
            EXPECT_EQ(MySceneManager::GetBack().SceneCount(), 1);
        }
        Stop();
        Reset();
        // The case may have changed the save, so the next one starts from a fresh one with the
        // comic seen.
        FreshStore();
    }
}

TEST_F(StartUpTest, NoSecondTitleScreenOverAFrontStackScreen) {
    Start();
    // Still loading: the title screen itself is on the front stack.
    hw->RunSeconds(0.2);
    // An hour is beyond both limits, so only the screen already on the front stack can hold the
    // title screen back. A count of 1 shows that no second one was added.
    Away(60);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 1);
    PressPlay();
    MySceneManager::GetFront().Popup<BaseScene>(hw->Create("LoadingScene"));
    hw->RunSeconds(0.5);
    Away(60);
    // The front stack's top is the plain loading screen, so the cast gives null, and the count
    // below shows it stayed alone.
    EXPECT_EQ(Title(), nullptr);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 1);
}

TEST_F(StartUpTest, GoingToTheBackgroundSavesTheGame) {
    Start();
    PressPlay();
    GameDataHelper::Get().SetGroupValue("player", "lastPlayRoom", Json("flower_shop"));
    // The room was changed only in memory so far. The count taken here shows that the pause itself
    // causes the save.
    const int saves = store->saves();
    hw->world().RaisePause(true);
    // What a kill in the background leaves: the store as flushed.
    EXPECT_GT(store->saves(), saves);
    // The stored text is read directly, since asking GameDataHelper would return the value in
    // memory even if it had not been saved.
    EXPECT_NE(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData).find("flower_shop"), std::string::npos);
}

TEST_F(StartUpTest, TwoRunsInOneDataFolderKeepTheRoom) {
    auto file = data.path() + "/settings.sqlite";
    // The next line replaces the memory store this pointer refers to, so it is cleared first.
    store = nullptr;
    PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file));
    // The flag has to be written again, because the database is new and knows nothing of the store
    // from SetUp.
    SeenComic();
    Start();
    PressPlay();
    DecorationHelper::SetLastPlayRoomId("flower_shop");
    // There is no explicit save here. The room has to reach the file through the setter or the
    // quit event.
    Stop();
    Reset();
    PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file));
    // No second game is started. After the reset the helper loads the saved game from the file, so
    // the value can come only from disk.
    EXPECT_EQ(DecorationHelper::GetLastPlayRoomId(), "flower_shop");
}

// The comic's skip button, and the name typed into the real name popup.
void SkipComic(ComicScene& comic, testing::HeadlessWorld& hw) {
    // The button is asked for anew on each call, because the comic has moved on since the last
    // one. Null means that this stage cannot be skipped.
    engine::ui::Button* skip = comic.SkipButton();
    ASSERT_NE(skip, nullptr);
    skip->Click();
    hw.RunSeconds(0.3);
}

void TypeName(const std::string& name, testing::HeadlessWorld& hw) {
    // The popup is looked for on the front stack, while the comic itself lies on the default one.
    auto* popup = dynamic_cast<PlayerNameScene*>(MySceneManager::GetFront().GetTopScene());
    ASSERT_NE(popup, nullptr) << "the name popup is not open";
    hw.RunSeconds(0.5);
    // The text is set in the real input field and confirmed with the popup's own button, so the
    // popup's handling of the name is covered too.
    popup->transform().Find(PlayerNameScene::kInput)->gameObject().GetComponent<engine::ui::InputField>()->SetText(name);
    popup->transform().Find(PlayerNameScene::kButton)->gameObject().GetComponent<engine::ui::Button>()->Click();
    hw.RunSeconds(0.5);
}

TEST_F(StartUpTest, AFirstStartPlaysTheComicAndThenEntersTheFirstRoomThroughTheCurtain) {
    FreshStore(false);
    Start();
    ASSERT_NE(ReadyTitle(), nullptr);
    const auto bundles = StartBundles(true);
    EXPECT_EQ(bundles.size(), 7u);
    // By the time the title screen offers play, the splash must have loaded each bundle on the
    // start list.
    for (const auto& name : bundles) EXPECT_TRUE(LoaderHelper::IsBundleLoaded(name)) << name;
    PressPlay();
    auto* comic = Shown<ComicScene>();
    ASSERT_NE(comic, nullptr) << "play leads to the comic";
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0) << "the title screen closed";
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Monologues);
    // Two skips take the comic from the monologues to the name popup. After the name it is in the
    // greeting, and one more skip ends it.
    SkipComic(*comic, *hw);
    SkipComic(*comic, *hw);
    // A null Json means the flag is still missing. A player who quits before the end therefore
    // sees the comic again.
    EXPECT_EQ(ComicFlag(), Json()) << "nothing is written before the comic ends";
    TypeName("Anna Lee", *hw);
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Greeting);
    SkipComic(*comic, *hw);
    EXPECT_EQ(comic->stage(), ComicScene::Stage::Done);
    EXPECT_EQ(ComicFlag(), Json(false));
    EXPECT_FALSE(LoaderHelper::IsBundleLoaded(ComicScene::kBundle)) << "the comic's bundle goes";
    // The raw store is searched for the flag, which proves it was saved and not only set in
    // memory.
    EXPECT_NE(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData).find("\"ComicScene\":false"), std::string::npos)
        << "and the flag is saved";
    // The curtain came down over the comic; it goes up on the room with the first level's start popup,
    // the room-entry step of a transition.
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 1) << "the curtain";
    hw->RunSeconds(3);
    // The room is expected at the bottom of the stack, not on top, because the level's start popup
    // may lie over it. That is why the whole list is looked through.
    const auto screens = MySceneManager::GetDefault().GetScenes();
    ASSERT_FALSE(screens.empty());
    EXPECT_NE(dynamic_cast<RoomScene*>(screens.front()), nullptr);
    for (BaseScene* screen : screens) EXPECT_EQ(dynamic_cast<ComicScene*>(screen), nullptr);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0);
    // The typed name must survive the comic and end up in the saved player data.
    EXPECT_EQ(GameDataHelper::Get().GetGroupValue("player", "name", Json()), Json("Anna Lee"));
}

TEST_F(StartUpTest, TheComicPlaysOnlyAtLevelOneBeforeItWasSeen) {
    struct Case {
        const char* what;
        // An empty optional writes no flag at all, which is different from writing a null or
        // false.
        std::optional<Json> flag;
        int level;
        bool comic;
    };
    // At level 1 only a flag that is exactly false stops the comic, so true and a string both
    // still play it. Past level 1 it stays away even with no flag.
    const Case cases[] = {{"new player", std::nullopt, 1, true},
                          {"comic left by quitting", Json(true), 1, true},
                          {"flag of another type", Json("no"), 1, true},
                          {"comic seen", Json(false), 1, false},
                          {"past level 1", std::nullopt, 2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FreshStore(false);
        if (c.flag) GameDataHelper::Get().SetGroupValue("Tutorial", "ComicScene", *c.flag);
        // Level and flag are saved before Start, because the splash picks its bundles from them
        // before play is pressed.
        KestovaHelper2::SetLastPlayLevel(c.level);
        GameDataHelper::Get().Save();
        Start();
        ASSERT_NE(ReadyTitle(), nullptr);
        // Checked before play, since the comic unloads its bundle when it ends. Loading depends on
        // the level alone: a player at level 1 who has seen the comic still gets the bundle.
        EXPECT_EQ(LoaderHelper::IsBundleLoaded(ComicScene::kBundle), c.level == 1)
            << "the splash loads the comic's bundle at level 1";
        PressPlay();
        EXPECT_EQ(Shown<ComicScene>() != nullptr, c.comic);
        EXPECT_EQ(Shown<RoomScene>() != nullptr, !c.comic);
        Stop();
        Reset();
    }
}

// A saved game past the comic starts without the first level's bundle of a comic run: the room's start
// button still opens the current level's start popup.
TEST_F(StartUpTest, TheStartButtonOfARestartedSavedGameOpensTheLevelsStartPopup) {
    for (int level : {1, 2, 21}) {
        SCOPED_TRACE("level " + std::to_string(level));
        FreshStore();
        // The level is set in the save beforehand, so the popup has to find its content from a
        // plain restart.
        KestovaHelper2::SetLastPlayLevel(level);
        GameDataHelper::Get().Save();
        Start();
        PressPlay();
        auto* room = Shown<RoomScene>();
        ASSERT_NE(room, nullptr);
        ASSERT_NE(room->startButton(), nullptr);
        room->startButton()->Click();
        hw->RunSeconds(1);
        // The popup is expected on top of the default stack, over the room.
        auto* popup = Shown<LevelStartScene>();
        ASSERT_NE(popup, nullptr) << "the start button opened nothing";
        Stop();
        Reset();
    }
}

// What the start and the ways between screens load by name ships with the game.
TEST(StartBundles, EveryBundleTheStartNamesShipsWithTheGame) {
    const auto content = CommonAssets::DefaultContentDir();
    std::string lists;
    for (const char* list : {"builds_local.txt", "builds_files_both.txt"}) {
        std::ifstream in(content / list);
        // The added line break ends the last entry of a list that has none, so the search below
        // can find it.
        lists += std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
    }
    std::vector<std::string> names = StartBundles(true);
    // These are loaded on the way between screens and are not taken from the start list, so they
    // are added by hand.
    for (const char* more : {"local.assetbundle", "lobby.assetbundle", "lobby_plotes.assetbundle",
                             "level_21_40.assetbundle"})
        names.emplace_back(more);
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        // The stem drops the extension, so "lobby.assetbundle" is also looked for as "lobby".
        // Sources may lie under either name in bundles, or under the full name in rooms.
        const std::string stem = std::filesystem::path(name).stem().string();
        EXPECT_TRUE(std::filesystem::is_directory(content / "bundles" / name) ||
                    std::filesystem::is_directory(content / "bundles" / stem) ||
                    std::filesystem::is_directory(content / "rooms" / name))
            << "no sources";
        // The prefix and the line break at the end make the match cover the rest of the line, so a
        // longer entry that merely begins with this name does not count.
        EXPECT_NE(lists.find("Android/" + name + "\n"), std::string::npos) << "not in the shipped-file lists";
    }
    EXPECT_FALSE(std::filesystem::exists(content / "bundles" / "effects")) << "a bundle nothing names";
}

TEST_F(StartUpTest, TitleScreenGolden) {
    Start(true);
    ASSERT_NE(ReadyTitle(), nullptr);
    // The extra half second lets the title screen settle, so the picture does not depend on the
    // moment it became ready.
    hw->RunSeconds(0.5);
    engine::Image shot = render->ReadScreen();
    EXPECT_TRUE(testing::MatchesGolden(shot, "tests/app/golden/title_screen.png"));
}

// Both places where the player renames themselves tell the club service, over the network.
TEST_F(StartUpTest, ANameChangedInTheSettingsOrTheEditorReachesTheClubService) {
    testing::BackendTestServer server;
    Start();
    ASSERT_NE(ReadyTitle(), nullptr);
    // The game is pointed at the local server and keeps its remaining settings from the current
    // ones.
    ApiHelper::Get().UseSettings(ApiHelper::SettingsFor(server.Root(), ApiHelper::Get().settings()));
    using Profile = Zandrell::ProtoData::Club::ProfileRequest;
    // Decodes what the server received on the club address. A request that does not decode as a
    // profile is left out, so the list holds profiles in order of arrival.
    const auto sent = [&] {
        std::vector<Profile> out;
        for (const auto& r : server.ReceivedOn("/container/club/424")) {
            const std::vector<std::uint8_t> bytes(r.args.begin(), r.args.end());
            if (auto p = Zandrell::ProtoData::ProtoDataUtility::Deserialize<Profile>(bytes))
                out.push_back(*p);
        }
        return out;
    };
    // Replies come in real time while the game steps on its fixed clock.
    const auto arrived = [&](size_t count) {
        // The limit of eight seconds is real time, because replies come from a socket. The short
        // sleep between steps gives them time to arrive without running the game's clock far
        // ahead.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (sent().size() < count && std::chrono::steady_clock::now() < end) {
            hw->Step();
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        return sent().size() >= count;
    };
    const std::string id = GameDataHelper::Get().GetPlayerId();

    auto* settings = SettingScene::Open({});
    ASSERT_NE(settings, nullptr);
    hw->RunSeconds(1);
    engine::ui::InputField* name = nullptr;
    // The lookup writes the field it finds into name, and returns false if there is none at that
    // path.
    ASSERT_TRUE(TransformExtension::FindType(settings->transform(),
                                             std::string(SettingScene::kBase) + "SETTING/TOP/bg_name", name));
    // Ending the edit is raised by hand, as the field does when the player leaves it. The settings
    // screen has no separate button to confirm.
    name->onEndEdit().Invoke("Rowan");
    ASSERT_TRUE(arrived(1)) << "the settings screen's name never reached the club service";
    EXPECT_EQ(sent().back().PlayerName, "Rowan");
    EXPECT_EQ(sent().back().PlayerId, id);

    settings->transform()
        .Find(std::string(SettingScene::kBase) + "SETTING/TOP/avatar_btn")
        ->gameObject()
        .GetComponent<engine::ui::Button>()
        ->Click();
    hw->RunSeconds(1);
    auto* editor = hw->world().FindFirst<AvatarScene>();
    ASSERT_NE(editor, nullptr);
    // The same pointer now moves on to the editor's input field, so the settings field is no
    // longer reachable through it.
    ASSERT_TRUE(TransformExtension::FindType(editor->transform(), AvatarScene::kInput, name));
    name->onEndEdit().Invoke("Juniper");
    // In the editor the name is confirmed with the done button, after which a second profile is
    // expected.
    editor->transform().Find(AvatarScene::kDone)->gameObject().GetComponent<engine::ui::Button>()->Click();
    ASSERT_TRUE(arrived(2)) << "the editor's name never reached the club service";
    EXPECT_EQ(sent().back().PlayerName, "Juniper");
    // The profile carries the avatar along with the name, so a rename must not send an outdated
    // picture.
    EXPECT_EQ(sent().back().PlayerAvatar, CityPlayerHelper::Get().GetCurrentPlayer().avatar);
}

// With the time service answering, a regular player who claimed today's daily bonus is offered
// the reward video and the daily-bonus video; both rows count on the room's inbox badge.
TEST_F(StartUpTest, TheRewardVideoAndDailyBonusRowsShowAndCountOnTheRoomsBadge) {
    testing::BackendTestServer server;
    Start();
    ApiHelper::Get().UseSettings(ApiHelper::SettingsFor(server.Root(), ApiHelper::Get().settings()));
    ASSERT_NE(ReadyTitle(), nullptr);
    // A player who plays daily past the free-player level, the one the daily-bonus video is offered to.
    KestovaHelper2::SetLastPlayLevel(25);
    GameDataHelper::Get().SetValue("PlayDaily", 3);
    // As on regaining focus: the clock asks the service now in use.
    ServerHelper::Get().SyncServerTime();
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    // Runs until the time service has answered or eight real seconds have passed. The world must
    // keep stepping, or the reply would not be taken in.
    while (!(ServerHelper::Exists() && ServerHelper::Get().IsConnect()) &&
           std::chrono::steady_clock::now() < end) {
        hw->Step();
        std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
    ASSERT_TRUE(ServerHelper::Exists() && ServerHelper::Get().IsConnect())
        << "the time service never answered";
    // The claim is dated with the server's time, not the local clock, so it falls on the server's
    // today. This is why the test waits for the connection first.
    GameDataHelper::Get().SetGroupValue(KestovaHelper3::kRowdayGroup, "LastPlayTicks",
                                        SavedValue::Date(ServerHelper::Now(), hw->world().clock()));
    PressPlay();
    ASSERT_NE(Shown<RoomScene>(), nullptr);

    std::vector<std::string> offered;
    // Only rows whose first button is the watch button are video offers. Rows without buttons are
    // passed over before the front one is read.
    for (const auto& row : LocalMessageHelper::Get().GetMessage())
        if (row.buttons && !row.buttons->empty() && row.buttons->front().prefab == "inbox_watch_btn")
            offered.push_back(row.icon_title);
    // The comparison is on the whole list, so order matters and an additional video row would fail
    // it.
    EXPECT_EQ(offered, (std::vector<std::string>{"x100", "x1"}))
        << "the reward video, then the daily-bonus video";
    EXPECT_EQ(LocalMessageHelper::Get().GetNumber(), 2);

    auto* badge = hw->world().FindFirst<InboxNumberUI>();
    ASSERT_NE(badge, nullptr) << "the room screen carries the inbox badge";
    // The badge is refreshed by hand, so the test does not depend on when it would next update
    // itself.
    badge->UpdateNumberUI();
    auto* number = badge->transform().Find("background/number");
    ASSERT_NE(number, nullptr);
    // The badge adds up several sources. The other counts are read at run time, so the check holds
    // whatever they contribute to the two local rows.
    const int others = FacebookMessageHelper::Get().GetNumber() + ServerMessageHelper::Get().GetNumber() +
                       ServerTeamHelper::Get().GetNumber();
    EXPECT_EQ(number->gameObject().GetComponent<engine::ui::Text>()->text(), std::to_string(2 + others));
}

// The game itself never fills the developer hook: an operator notice carrying a developer marker is an
// ordinary notice with its box.
TEST_F(StartUpTest, ANormalBuildOpensEveryNoticeAsAnOrdinaryNotice) {
    Start();
    ASSERT_NE(ReadyTitle(), nullptr);
    EXPECT_FALSE(InboxHooks::Get().developerPanel) << "only a developer build fills the seam";
    const std::string marker = "kestova-local-dev-panel-1";
    // The marker must change nothing for either sender, so both cases expect the same box.
    for (const char* sender : {"Admin", "player-1"}) {
        SCOPED_TRACE(sender);
        using Notice = Zandrell::ProtoData::Message::Message;
        Notice notice{"part", "m1", sender, "Support", 0, {}, {}, R"({"description":")" + marker + R"("})", "NOTICE"};
        auto& notices = ServerMessageHelper::Get();
        notices.SaveMessage({notice});
        // The notice's button is pressed through its callback, without opening the inbox screen.
        // The at call throws if the notice was given no button.
        notices.GetMessageDatas()[0].buttons->at(0).onClick(nullptr);
        EXPECT_NE(dynamic_cast<MessageBoxScene*>(MySceneManager::GetDefault().GetTopScene()), nullptr);
        // The box is cleared away, so the second pass cannot pass on the box left by the first.
        MySceneManager::GetDefault().Clear();
        hw->RunSeconds(0.5);
    }
}

}  // namespace
}  // namespace kestova::app
