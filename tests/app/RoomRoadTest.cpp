#include <gtest/gtest.h>

#include <memory>

#include "app/GameWindow.h"
#include "board/engine/BoardSprite.h"
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/SaveUpload.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "framework/KeyValueStore.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelStartScene.h"
#include "level/PlayScene.h"
#include "meta/RoomScene.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {
namespace {

// A person's way through the game: the room, its start button, the level, the completed screen and
// back to the room, with the level's pay and the next level on disk.
TEST(RoomRoadTest, FromTheRoomThroughAWonLevelBackToTheRoom) {
    SingletonRegistry::ResetAll();
    RoomScene::ResetForTests();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    {
        testing::HeadlessWorld hw(7);
        engine::InputSystem input(hw.world());
        engine::RenderSystem render(hw.world(), std::make_unique<engine::NullBackend>(kGameWindow));
        engine::TweenRunner tweens(hw.world());
        AppOptions options;
        options.room = "coffee_shop";
        GameRoot root(hw.world(), render, options);
        ASSERT_EQ(root.status(), 0);
        hw.world().RaiseStart();
        hw.RunSeconds(1);
        RoomScene* room = RoomScene::Current();
        ASSERT_TRUE(room);
        ASSERT_TRUE(room->startButton());
        const int level = KestovaHelper2::GetLastPlayLevel();
        const int64_t coins = BoosterHelper::Inventory()->GetBoosterNumber("booster_coins");
        const int uploads = SaveUpload::Requests();

        room->startButton()->Click();
        hw.RunSeconds(1);
        auto* start = dynamic_cast<LevelStartScene*>(MySceneManager::GetDefault().GetTopScene());
        ASSERT_TRUE(start) << "the room's start button opens the level's start popup";
        start->Play();
        hw.RunSeconds(6);
        auto* screen = dynamic_cast<PlayScene*>(MySceneManager::GetBack().GetTopScene());
        ASSERT_TRUE(screen);
        EXPECT_TRUE(RoomScene::IsPlaying());
        ASSERT_TRUE(screen->Board());
        screen->Board()->StartPlay();
        screen->GameCompleted(0, 3, 4, 0);
        hw.RunSeconds(4);
        auto* completed = dynamic_cast<LevelCompletedScene*>(MySceneManager::GetBack().GetTopScene());
        ASSERT_TRUE(completed);
        completed->Collect();
        hw.RunSeconds(6);

        room = RoomScene::Current();
        ASSERT_TRUE(room) << "the completed screen returns to the room";
        EXPECT_EQ(MySceneManager::GetBack().GetTopScene(), nullptr) << "the level screen is gone";
        EXPECT_FALSE(RoomScene::IsPlaying());
        EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), level + 1);
        EXPECT_GT(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins);
        EXPECT_GT(SaveUpload::Requests(), uploads) << "the won level is sent to the synchroniser";
    }
    RoomScene::ResetForTests();
    SingletonRegistry::ResetAll();
}

}  // namespace
}  // namespace kestova::app
