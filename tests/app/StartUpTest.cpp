#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "app/ContentBundles.h"
#include "app/KestovaApp.h"
#include "app/KestovaSplash.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/platform/Folders.h"
#include "engine/render/Image.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "framework/GameDataHelper.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlatformKeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonRegistry.h"
#include "level/UITutorial.h"
#include "meta/DecorationHelper.h"
#include "meta/HomeScene.h"
#include "meta/LobbyScene.h"
#include "meta/MyStoryHelper.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "tests/framework/TempFolder.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/ImageCompare.h"

namespace kestova::app {
namespace {

// A run of the game from its splash on the shipped content, on the fixed-step clock.
class StartUpTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        FreshStore();
    }
    void FreshStore() {
        auto memory = std::make_unique<MemoryKeyValueStore>();
        store = memory.get();
        PlayerPrefsHelper::SetStore(std::move(memory));
    }
    void TearDown() override {
        Stop();
        Reset();
    }
    static void Reset() {
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        RoomScene::ResetForTests();
        engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
        PrefabSource::Install(nullptr);
    }
    // Starts the game on the store in place.
    void Start(bool offscreen = false) {
        engine::Folders::Instance().SetPersistentDataPath(data.path());
        hw = std::make_unique<testing::HeadlessWorld>();
        if (offscreen) {
            auto backend = engine::SdlBackend::Create({"Kestova", {1280, 720}, true});
            ASSERT_NE(backend, nullptr);
            render = std::make_unique<engine::RenderSystem>(hw->world(), std::move(backend));
        }
        tweens = std::make_unique<engine::TweenRunner>(hw->world());
        auto& ui = hw->Create("UiSystem").AddComponent<engine::ui::UiSystem>();
        if (render) ui.AttachRenderSystem(*render);
        hw->Create("EventSystem").AddComponent<engine::ui::EventSystem>();
        hw->Create("KestovaSplash").AddComponent<KestovaSplash>();
        hw->world().RaiseStart();
    }
    void Stop() {
        if (hw) hw->world().RaiseQuit();
        tweens.reset();
        render.reset();
        hw.reset();
        engine::Folders::ResetForTests();
    }
    HomeScene* Title() { return dynamic_cast<HomeScene*>(MySceneManager::GetFront().GetTopScene()); }
    // Runs until the title screen offers play, at most `seconds`.
    HomeScene* ReadyTitle(double seconds = 5) {
        for (double t = 0; t < seconds; t += 0.1) {
            if (HomeScene* home = Title(); home && home->ready()) return home;
            hw->RunSeconds(0.1);
        }
        return nullptr;
    }
    void PressPlay() {
        HomeScene* home = ReadyTitle();
        ASSERT_NE(home, nullptr) << "the title screen never offered play";
        home->transform().Find(HomeScene::kPlay)->gameObject().GetComponent<engine::ui::Button>()->Click();
        hw->RunSeconds(3);
    }
    template <class T>
    T* Shown() {
        return dynamic_cast<T*>(MySceneManager::GetDefault().GetTopScene());
    }
    // Away in the background for `minutes` on the world's clock.
    void Away(double minutes) {
        hw->world().RaisePause(true);
        hw->clock().Advance(engine::TimeSpan::FromMinutes(minutes));
        hw->world().RaisePause(false);
        hw->RunSeconds(0.5);
    }

    TempFolder data;
    MemoryKeyValueStore* store = nullptr;
    std::unique_ptr<testing::HeadlessWorld> hw;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::TweenRunner> tweens;
};

TEST_F(StartUpTest, PlayLeadsFromTheTitleScreenToTheLastRoom) {
    Start();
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
    auto shown = [this] {
        std::string all;
        for (auto* text : hw->world().FindAll<engine::ui::Text>())
            if (text->gameObject().name() == "message") all += text->text();
        return all;
    };
    EXPECT_NE(shown().find("Welcome to the old coffee shop"), std::string::npos) << shown();
    // Through the welcome's pages with the dialog's full-screen tap.
    for (int i = 0; i < 8; ++i) {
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
    EXPECT_TRUE(MyStoryHelper::IsPlayed("coffee_shop", "coffee_welcome"));
}

TEST_F(StartUpTest, ALastRoomThatCannotBeEnteredLeadsToTheTownMap) {
    for (const char* room : {"no_such_room", ""}) {
        SCOPED_TRACE(room);
        FreshStore();
        GameDataHelper::Get().SetGroupValue("player", "lastPlayRoom", Json(room));
        GameDataHelper::Get().Save();
        Start();
        PressPlay();
        EXPECT_NE(Shown<LobbyScene>(), nullptr);
        EXPECT_EQ(Shown<RoomScene>(), nullptr);
        hw->RunSeconds(3);
        EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0) << "the title screen closes once the map has loaded";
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
    const Case cases[] = {{false, 9, false}, {false, 10, true}, {true, 20, false}, {true, 30, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.minutes) + (c.level ? " minutes in a level" : " minutes in the room"));
        Start();
        PressPlay();
        ASSERT_NE(Shown<RoomScene>(), nullptr);
        if (c.level) {
            // A level screen on the back stack, as the level road opens it.
            MySceneManager::GetBack().Popup<BaseScene>(hw->Create("PlayScene"));
            hw->RunSeconds(0.5);
        }
        Away(c.minutes);
        EXPECT_EQ(Title() != nullptr, c.title);
        if (c.title) {
            PressPlay();
            EXPECT_NE(Shown<RoomScene>(), nullptr);
            EXPECT_EQ(MySceneManager::GetBack().SceneCount(), 0) << "the level is dropped";
            EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0);
        } else if (c.level) {
            EXPECT_EQ(MySceneManager::GetBack().SceneCount(), 1);
        }
        Stop();
        Reset();
        FreshStore();
    }
}

TEST_F(StartUpTest, NoSecondTitleScreenOverAFrontStackScreen) {
    Start();
    // Still loading: the title screen itself is on the front stack.
    hw->RunSeconds(0.2);
    Away(60);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 1);
    PressPlay();
    MySceneManager::GetFront().Popup<BaseScene>(hw->Create("LoadingScene"));
    hw->RunSeconds(0.5);
    Away(60);
    EXPECT_EQ(Title(), nullptr);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 1);
}

TEST_F(StartUpTest, GoingToTheBackgroundSavesTheGame) {
    Start();
    PressPlay();
    GameDataHelper::Get().SetGroupValue("player", "lastPlayRoom", Json("flower_shop"));
    const int saves = store->saves();
    hw->world().RaisePause(true);
    // What a kill in the background leaves: the store as flushed.
    EXPECT_GT(store->saves(), saves);
    EXPECT_NE(PlayerPrefsHelper::GetRaw(GameDataHelper::_playData).find("flower_shop"), std::string::npos);
}

TEST_F(StartUpTest, TwoRunsInOneDataFolderKeepTheRoom) {
    auto file = data.path() + "/settings.sqlite";
    store = nullptr;
    PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file));
    Start();
    PressPlay();
    DecorationHelper::SetLastPlayRoomId("flower_shop");
    Stop();
    Reset();
    PlayerPrefsHelper::SetStore(std::make_unique<PlatformKeyValueStore>(file));
    EXPECT_EQ(DecorationHelper::GetLastPlayRoomId(), "flower_shop");
}

TEST_F(StartUpTest, TitleScreenGolden) {
    Start(true);
    ASSERT_NE(ReadyTitle(), nullptr);
    hw->RunSeconds(0.5);
    engine::Image shot = render->ReadScreen();
    EXPECT_TRUE(testing::MatchesGolden(shot, "tests/app/golden/title_screen.png"));
}

}  // namespace
}  // namespace kestova::app
