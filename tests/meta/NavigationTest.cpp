/*
 * Checks the moves between level, room and town map, which happen behind a curtain on the front
 * stack. Rooms and the map live on the default stack and level screens on the back stack, so scene
 * counts and top scenes show what a move closed, opened or left alone. Each test starts a move,
 * runs the clock past the curtain's fall and rise and checks that the callback ran once. Refused
 * moves and levels that cannot start are covered too, including a world that has no curtain.
 */
#include <gtest/gtest.h>

#include "board/model/LevelConfig.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "level/PlayData.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "meta/TransitionScene.h"
#include "tests/meta/MetaFixture.h"
#include "tests/meta/ShippedContentFixture.h"

namespace kestova {
namespace {

class NavigationTest : public testing::ShippedContentTest {
protected:
    // Null when the front stack is empty or something else is on top, so it also tells whether a
    // curtain is up.
    static TransitionScene* Curtain() {
        return dynamic_cast<TransitionScene*>(MySceneManager::GetFront().GetTopScene());
    }
    // A level screen and a popup over it on the back stack.
    void OpenLevel() {
        MySceneManager::GetBack().Popup<BaseScene>(hw->Create("PlayScene"));
        MySceneManager::GetBack().Popup<BaseScene>(hw->Create("LevelPopup"));
        hw->RunSeconds(0.5);
    }
};

TEST_F(NavigationTest, TheRoomOpensBehindTheCurtainAndEndsTheLevel) {
    OpenLevel();
    int done = 0;
    KestovaHelper::JoinToRoom([&] { ++done; }, false);
    hw->RunSeconds(0.1);
    ASSERT_NE(Curtain(), nullptr) << "the curtain falls first";
    EXPECT_EQ(MySceneManager::GetBack().SceneCount(), 2) << "the level stays until the curtain is down";
    hw->RunSeconds(3);
    EXPECT_EQ(MySceneManager::GetBack().SceneCount(), 0);
    EXPECT_NE(dynamic_cast<RoomScene*>(MySceneManager::GetDefault().GetTopScene()), nullptr);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0) << "the curtain lifts";
    EXPECT_EQ(done, 1);
}

TEST_F(NavigationTest, TheTownMapLeavesTheBackStackAlone) {
    OpenLevel();
    LobbyScene* got = nullptr;
    int done = 0;
    KestovaHelper::JoinToLobby([&](LobbyScene* lobby) {
        got = lobby;
        ++done;
    });
    hw->RunSeconds(4);
    // Unlike entering a room, which empties the back stack, opening the map keeps both level
    // scenes.
    EXPECT_EQ(MySceneManager::GetBack().SceneCount(), 2);
    auto* lobby = dynamic_cast<LobbyScene*>(MySceneManager::GetDefault().GetTopScene());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(got, lobby);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0);
}

TEST_F(NavigationTest, ALastRoomThatCannotBeEnteredOpensTheTownMap) {
    // An id that is in no city list. The move falls back to the map instead of stopping, and the
    // callback must still run.
    DecorationHelper::SetLastPlayRoomId("no_such_room");
    int done = 0;
    KestovaHelper::JoinToRoom([&] { ++done; }, true);
    hw->RunSeconds(4);
    EXPECT_NE(dynamic_cast<LobbyScene*>(MySceneManager::GetDefault().GetTopScene()), nullptr);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0);
}

TEST_F(NavigationTest, AChosenRoomThatIsTooNewOrMissingIsRefusedWithAToast) {
    // Each config fails for one reason only: the first has its bundle on the device but asks for
    // version 999.0.0, the second asks for no version but its bundle is not loaded.
    RoomConfig tooNew{"coffee_shop", "", "", {"coffee_shop.assetbundle"}, "999.0.0"};
    RoomConfig missing{"far_away", "", "", {"far_away.assetbundle"}, ""};
    struct Case {
        std::optional<RoomConfig> room;
        const char* why;
    };
    const Case cases[] = {{std::nullopt, "absent"}, {tooNew, "too new"}, {missing, "not downloaded"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        KestovaHelper::JoinToRoom(c.room, nullptr, {0, 0, 0});
        EXPECT_TRUE(MemoryStringExtensions::isShowing());
        EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0) << "no curtain falls";
        EXPECT_EQ(DecorationHelper::GetLastPlayRoomId(), "coffee_shop");
        // Gives the toast time to go, since one left from this case would satisfy the next case's
        // isShowing check.
        hw->RunSeconds(2.5);
    }
    // One whose version requirement is empty is always supported.
    RoomConfig open = *DecorationHelper::GetLastPlayRoomConfig();
    open.version.clear();
    KestovaHelper::JoinToRoom(open, nullptr, {0, 0, 0});
    hw->RunSeconds(0.1);
    EXPECT_NE(Curtain(), nullptr);
}

// Without the level screen or the curtain no level starts: its result is that of a level left before the
// first move, so the road gives back what the press spent.
TEST_F(NavigationTest, WithoutTheLevelScreenTheLevelEndsUnplayedAndTheRoomStays) {
    // A room has to be on the default stack first, or there would be nothing to stay.
    ASSERT_NE(KestovaHelper::EnterLastRoom(nullptr), nullptr);
    hw->RunSeconds(1);
    // Keeps one entry per callback, so comparing with {false} proves both a single call and an
    // unplayed result.
    std::vector<bool> played;
    KestovaHelper::JoinToPlay("Normals", 1, {}, LevelConfig{},
                              [&](const PlayData& data) { played.push_back(data.isPlaying); });
    hw->RunSeconds(4);
    EXPECT_EQ(played, std::vector<bool>{false});
    EXPECT_NE(dynamic_cast<RoomScene*>(MySceneManager::GetDefault().GetTopScene()), nullptr)
        << "the room stays";
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0) << "the curtain lifts";
}

// The base fixture loads only the city list and the coffee shop's materials, so no curtain can be
// made.
class NoCurtainTest : public testing::MetaTest {};

TEST_F(NoCurtainTest, WithoutTheCurtainTheLevelEndsUnplayed) {
    std::vector<bool> played;
    KestovaHelper::JoinToPlay("Normals", 1, {}, LevelConfig{},
                              [&](const PlayData& data) { played.push_back(data.isPlaying); });
    // No time has run since the call, so without a curtain the result is delivered before
    // JoinToPlay returns.
    EXPECT_EQ(played, std::vector<bool>{false});
}

}  // namespace
}  // namespace kestova
