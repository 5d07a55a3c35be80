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
#include "engine/render/Image.h"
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
#include "tests/app/GameRootFixture.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {
namespace {

class BackKeyTest : public GameRootFixture {
protected:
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

// Whether a pixel shows the room's warm floor, dimmed or not, rather than a dark blue.
::testing::AssertionResult WarmFloor(const engine::Image& screen, int x, int y) {
    const engine::Rgba8 at = screen.GetPixel(x, y);
    if (int(at.r) > int(at.b) + 8) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "at " << x << ", " << y << ": " << int(at.r) << ", " << int(at.g) << ", " << int(at.b);
}

class LevelPictureTest : public BackKeyTest, public ::testing::WithParamInterface<LevelCase> {};

// During play the room's picture shows beside the board, around the side panels. Left before its first
// move, the level hands over to its replay popup over the level screen: around the popup the player sees
// that picture still, and nothing of a tutorial that was running.
TEST_P(LevelPictureTest, TheRoomsPictureStandsAroundTheBoardAndBehindTheReplayPopup) {
    auto backend = engine::SdlBackend::Create({"Kestova", kGameWindow, true});
    ASSERT_NE(backend, nullptr);
    AppOptions options;
    options.level = GetParam().level;
    Boot(options, std::move(backend));
    // Drawn only for the looks.
    render->drawingEnabled = false;
    PlayScene* level = PlayFromStartPopup();
    ASSERT_NE(level, nullptr) << "the level does not open";
    auto* tutorial = level->Board()->gameObject().GetComponent<TutorialLevel>();
    ASSERT_EQ(tutorial && tutorial->running(), GetParam().tutorial);
    render->drawingEnabled = true;
    hw->Step();
    const engine::Image playing = render->ReadScreen();
    render->drawingEnabled = false;
    ASSERT_EQ(playing.width(), kGameWindow.width);
    // The floor below the side panels and beside the board's bottom corners.
    for (int x : {60, 240, 1040, 1220}) EXPECT_TRUE(WarmFloor(playing, x, 700)) << "during play";

    Click(level, kGear);
    hw->RunSeconds(1);
    Click(Popup<MiniSettingScene>(), kLeave);
    hw->RunSeconds(3);
    ASSERT_NE(Popup<LevelStartScene>(), nullptr) << "leaving opens no replay popup";
    auto noTutorial = [](auto& self, const engine::Transform& at) -> void {
        for (const char* overlay : {"miranda_dialog", "hand_tips", "full_button"})
            EXPECT_EQ(at.gameObject().name().find(overlay), std::string::npos)
                << at.gameObject().name() << " stays behind the replay popup";
        for (const engine::Transform* child : at.children()) self(self, *child);
    };
    noTutorial(noTutorial, level->transform());
    render->drawingEnabled = true;
    hw->Step();
    const engine::Image screen = render->ReadScreen();
    // Both sides of the floor, beside the popup.
    for (int x : {60, 1220}) EXPECT_TRUE(WarmFloor(screen, x, 660)) << "behind the replay popup";
}

INSTANTIATE_TEST_SUITE_P(Levels, LevelPictureTest,
                         ::testing::Values(LevelCase{10, false}, LevelCase{2, true}), [](const auto& info) {
                             return "Level" + std::to_string(info.param.level) +
                                    (info.param.tutorial ? "DuringItsTutorial" : "");
                         });

}  // namespace
}  // namespace kestova::app
