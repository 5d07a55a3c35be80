#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameWindow.h"
#include "board/engine/BoardSprite.h"
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/SaveUpload.h"
#include "engine/assets/Assets.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "framework/KeyValueStore.h"
#include "framework/LoaderHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonRegistry.h"
#include "framework/TransformExtension.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelStartScene.h"
#include "level/PlayScene.h"
#include "meta/DecorationHelper.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "tests/app/GameRootFixture.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova::app {
namespace {

// The level's start popup opened from the room's start button and played, until the board is up.
PlayScene* PlayFromTheRoom(testing::HeadlessWorld& hw) {
    RoomScene* room = RoomScene::Current();
    if (!room || !room->startButton()) return nullptr;
    room->startButton()->Click();
    hw.RunSeconds(1);
    auto* start = dynamic_cast<LevelStartScene*>(MySceneManager::GetDefault().GetTopScene());
    if (!start) return nullptr;
    start->Play();
    hw.RunSeconds(6);
    auto* screen = dynamic_cast<PlayScene*>(MySceneManager::GetBack().GetTopScene());
    return screen && screen->Board() ? screen : nullptr;
}

// Won at once; the completed screen's collect leads back to the room.
LevelCompletedScene* WinAndCollect(testing::HeadlessWorld& hw, PlayScene& screen) {
    screen.Board()->StartPlay();
    screen.GameCompleted(0, 3, 4, 0);
    hw.RunSeconds(4);
    auto* completed = dynamic_cast<LevelCompletedScene*>(MySceneManager::GetBack().GetTopScene());
    if (!completed) return nullptr;
    completed->Collect();
    hw.RunSeconds(6);
    return completed;
}

// The game opened in a room.
class RoomRoadTest : public GameRootFixture {
protected:
    void Boot(const std::string& room) {
        AppOptions options;
        options.room = room;
        GameRootFixture::Boot(options, nullptr, 7);
    }
};

// A person's way through the game: the room, its start button, the level, the completed screen and
// back to the room, with the level's pay and the next level on disk.
TEST_F(RoomRoadTest, FromTheRoomThroughAWonLevelBackToTheRoom) {
    Boot("coffee_shop");
    ASSERT_TRUE(RoomScene::Current());
    const int level = KestovaHelper2::GetLastPlayLevel();
    const int64_t coins = BoosterHelper::Inventory()->GetBoosterNumber("booster_coins");
    const int uploads = SaveUpload::Requests();

    PlayScene* screen = PlayFromTheRoom(*hw);
    ASSERT_TRUE(screen) << "the room's start button leads to no level";
    EXPECT_TRUE(RoomScene::IsPlaying());
    ASSERT_TRUE(WinAndCollect(*hw, *screen)) << "the won level shows no completed screen";

    ASSERT_TRUE(RoomScene::Current()) << "the completed screen returns to the room";
    EXPECT_EQ(MySceneManager::GetBack().GetTopScene(), nullptr) << "the level screen is gone";
    EXPECT_FALSE(RoomScene::IsPlaying());
    EXPECT_EQ(KestovaHelper2::GetLastPlayLevel(), level + 1);
    EXPECT_GT(BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"), coins);
    EXPECT_GT(SaveUpload::Requests(), uploads) << "the won level is sent to the synchroniser";
}

// The picture behind the level's board is the room's own, by its pixels.
void ExpectRoomPicture(PlayScene& screen, const std::string& bundle) {
    engine::ui::Image* background = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(screen.transform(), "BackgroundCanvas/background", background));
    ASSERT_TRUE(background->sprite() && background->sprite()->texture) << "no room picture behind the board";
    const auto own = LoaderHelper::Get().GetAsset<engine::TextureAsset>(std::vector<std::string>{bundle},
                                                                        "details/background.png");
    ASSERT_TRUE(own) << bundle;
    EXPECT_TRUE(background->sprite()->texture->image().pixels() == own->image().rgba)
        << "the level screen shows another room's picture than " << bundle << "'s";
}

// Every room's bundle holds its picture under the same file name: a level played in the second room
// shows that room's picture, not the one the first room's level showed.
TEST_F(RoomRoadTest, TheLevelScreenShowsThePictureOfTheRoomItIsPlayedFrom) {
    Boot("flower_shop");
    PlayScene* screen = PlayFromTheRoom(*hw);
    ASSERT_TRUE(screen) << "the flower shop leads to no level";
    ExpectRoomPicture(*screen, "flower_shop.assetbundle");
    ASSERT_TRUE(WinAndCollect(*hw, *screen));

    std::optional<RoomConfig> coffee;
    for (const RoomConfig& town : DecorationHelper::TownRooms())
        if (town.id == "coffee_shop") coffee = town;
    ASSERT_TRUE(coffee);
    KestovaHelper::JoinToRoom(coffee, nullptr, {});
    hw->RunSeconds(6);
    ASSERT_EQ(DecorationHelper::GetLastPlayRoomId(), "coffee_shop");
    screen = PlayFromTheRoom(*hw);
    ASSERT_TRUE(screen) << "the coffee shop leads to no level";
    ExpectRoomPicture(*screen, "coffee_shop.assetbundle");
}

}  // namespace
}  // namespace kestova::app
