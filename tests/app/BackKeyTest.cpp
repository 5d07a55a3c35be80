// Escape pressed as the window sends it, an SDL key event through the game's input path, on the popups a
// player opens over the level screen and over the room; and what stands behind the replay popup once a level
// is left.
#include <gtest/gtest.h>

#include <SDL.h>

#include <memory>
#include <string>

#include "app/GameWindow.h"
#include "app/SdlLifecycle.h"
#include "board/engine/BoardSprite.h"
#include "economy/StoreScene.h"
#include "engine/core/GameObject.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "framework/TransformExtension.h"
#include "level/LevelStartScene.h"
#include "level/PlayScene.h"
#include "level/QuitGameConfirmScene.h"
#include "level/TutorialLevel.h"
#include "meta/RoomScene.h"
#include "social/settings/MiniSettingScene.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {
namespace {

// The whole game through its composition root on the fixed-step clock, drawn by `backend`.
class BackKeyTest : public ::testing::Test {
protected:
    void SetUp() override {
        SingletonRegistry::ResetAll();
        RoomScene::ResetForTests();
        PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    }
    void TearDown() override {
        root.reset();
        tweens.reset();
        render.reset();
        input.reset();
        hw.reset();
        RoomScene::ResetForTests();
        SingletonRegistry::ResetAll();
    }

    void Boot(const AppOptions& options, std::unique_ptr<engine::RenderBackend> backend = nullptr) {
        hw = std::make_unique<testing::HeadlessWorld>(3);
        input = std::make_unique<engine::InputSystem>(hw->world());
        if (!backend) backend = std::make_unique<engine::NullBackend>(kGameWindow);
        render = std::make_unique<engine::RenderSystem>(hw->world(), std::move(backend));
        tweens = std::make_unique<engine::TweenRunner>(hw->world());
        root = std::make_unique<GameRoot>(hw->world(), *render, options);
        ASSERT_EQ(root->status(), 0);
        hw->world().RaiseStart();
        hw->RunSeconds(1);
    }

    // The key down and up, as SDL reports them to the window's loop.
    void Escape() {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = SDLK_ESCAPE;
            event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
            DeliverInputEvent(hw->world(), *input, event, kGameWindow, kGameWindow);
            hw->Step();
        }
        hw->RunSeconds(1);
    }

    static void Click(BaseScene* scene, const std::string& path) {
        ASSERT_NE(scene, nullptr) << "no screen for " << path;
        engine::ui::Button* button = nullptr;
        ASSERT_TRUE(TransformExtension::FindType(scene->transform(), path, button)) << path;
        button->Click();
    }

    PlayScene* Level() const { return dynamic_cast<PlayScene*>(MySceneManager::GetBack().GetTopScene()); }
    template <class T>
    T* Popup() const {
        return dynamic_cast<T*>(MySceneManager::GetDefault().GetTopScene());
    }

    // The level's start popup played, until the goals banner has gone and play is on.
    PlayScene* PlayFromStartPopup() {
        auto* start = Popup<LevelStartScene>();
        if (!start) return nullptr;
        start->Play();
        hw->RunSeconds(7);
        PlayScene* level = Level();
        return level && level->Board() ? level : nullptr;
    }

    std::unique_ptr<testing::HeadlessWorld> hw;
    std::unique_ptr<engine::InputSystem> input;
    std::unique_ptr<engine::RenderSystem> render;
    std::unique_ptr<engine::TweenRunner> tweens;
    std::unique_ptr<GameRoot> root;
};

constexpr const char* kGear = "Canvas/Background/setting_btn";
constexpr const char* kLeave = "Canvas/CommonPopup/bg/btn_quit";

struct LevelCase {
    int level;
    // Whether the level's tutorial is still running when the player opens the settings.
    bool tutorial;
};

class LevelBackKeyTest : public BackKeyTest, public ::testing::WithParamInterface<LevelCase> {};

// The settings and the leave confirmation stand over the level screen on the stack in front of it; the
// level goes on under them.
TEST_P(LevelBackKeyTest, TheSettingsAndTheLeaveConfirmationCloseOnEscape) {
    AppOptions options;
    options.level = GetParam().level;
    Boot(options);
    PlayScene* level = PlayFromStartPopup();
    ASSERT_NE(level, nullptr) << "the level does not open";
    auto* tutorial = level->Board()->gameObject().GetComponent<TutorialLevel>();
    EXPECT_EQ(tutorial && tutorial->running(), GetParam().tutorial);

    Click(level, kGear);
    hw->RunSeconds(1);
    ASSERT_NE(Popup<MiniSettingScene>(), nullptr) << "the gear opens no settings";
    Escape();
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr) << "Escape leaves the settings open";
    EXPECT_EQ(Level(), level);

    // After the first move, leaving asks first.
    level->Board()->StartPlay();
    Click(level, kGear);
    hw->RunSeconds(1);
    Click(Popup<MiniSettingScene>(), kLeave);
    hw->RunSeconds(1);
    ASSERT_NE(Popup<QuitGameConfirmScene>(), nullptr) << "leaving a started level asks nothing";
    Escape();
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), nullptr) << "Escape leaves the confirmation open";
    ASSERT_EQ(Level(), level) << "Escape on the confirmation left the level";
    EXPECT_TRUE(level->Board()->IsPlaying());
    EXPECT_EQ(tutorial && tutorial->running(), GetParam().tutorial) << "Escape ended the tutorial";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelBackKeyTest,
                         ::testing::Values(LevelCase{10, false}, LevelCase{2, true}), [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) +
                                    (info.param.tutorial ? "DuringItsTutorial" : "");
                         });

TEST_F(BackKeyTest, TheStoreOpenedFromTheRoomClosesOnEscape) {
    AppOptions options;
    options.room = "coffee_shop";
    Boot(options);
    RoomScene* room = RoomScene::Current();
    ASSERT_NE(room, nullptr);
    Click(room, "FrontCanvas/Background/LeftTop/Money");
    hw->RunSeconds(2);
    auto* store = Popup<StoreScene>();
    ASSERT_NE(store, nullptr) << "the money counter opens no store";
    ASSERT_TRUE(store->closeReady());
    Escape();
    EXPECT_EQ(Popup<RoomScene>(), room) << "Escape leaves the store open";
}

// Left before its first move, the level hands over to its replay popup over the level screen: what the
// player sees around the popup is the room's picture the screen keeps behind its board, not an empty screen.
TEST_F(BackKeyTest, TheReplayPopupAfterLeavingStandsOverTheRoomsPicture) {
    auto backend = engine::SdlBackend::Create({"Kestova", kGameWindow, true});
    ASSERT_NE(backend, nullptr);
    AppOptions options;
    options.level = 10;
    Boot(options, std::move(backend));
    // Drawn only for the look at the end.
    render->drawingEnabled = false;
    PlayScene* level = PlayFromStartPopup();
    ASSERT_NE(level, nullptr) << "the level does not open";
    Click(level, kGear);
    hw->RunSeconds(1);
    Click(Popup<MiniSettingScene>(), kLeave);
    hw->RunSeconds(3);
    ASSERT_NE(Popup<LevelStartScene>(), nullptr) << "leaving opens no replay popup";
    render->drawingEnabled = true;
    hw->Step();
    const engine::Image screen = render->ReadScreen();
    ASSERT_EQ(screen.width(), kGameWindow.width);
    // Both sides of the floor, beside the popup: the room's warm floor, dimmed, not the level's dark blue.
    for (int x : {60, 1220}) {
        const engine::Rgba8 at = screen.GetPixel(x, 660);
        EXPECT_GT(int(at.r), int(at.b) + 8)
            << "at x " << x << ": " << int(at.r) << ", " << int(at.g) << ", " << int(at.b);
    }
}

}  // namespace
}  // namespace kestova::app
