/*
 * Draws shipped screens offscreen and compares the pixels read back with stored pictures, then
 * drives the same screens by pointer events and checks what they saved. Each test follows one
 * path: write the save data, enter the scene through KestovaHelper, run simulated time, then check
 * the state and the screen. The save comes first because the scene is built from it on entry. Time
 * moves only through Run, so a picture depends on the seconds run before ReadScreen. Everything
 * hangs on the fixture's `render` and `input`, which exist only when DrawsOffscreen returns true.
 */
#include <gtest/gtest.h>

#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Image.h"
#include "framework/GameDataHelper.h"
#include "framework/TransformExtension.h"
#include "meta/ContextMenu.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/MaterialSprite.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "social/inbox/ServerMessageHelper.h"
#include "tests/meta/ShippedContentFixture.h"
#include "tests/support/ImageCompare.h"
#include "ui/UiCamera.h"

namespace kestova {
namespace {

// The shipped screens drawn offscreen at 960 x 540.
class RoomGoldenTest : public testing::ShippedContentTest {
protected:
    // The fixture asks this in its SetUp; with false, `render` would stay null and ReadScreen
    // could not be called.
    bool DrawsOffscreen() const override { return true; }
};

TEST_F(RoomGoldenTest, TheCoffeeShopWithThreeLooksPlaced) {
    auto& data = GameDataHelper::Get();
    // The last two arguments are a piece's id and its look's id: pieces 10, 11 and 12 get looks 1,
    // 2 and 3.
    data.SetGroup2Value("theme", "coffee_shop", "10", "1");
    data.SetGroup2Value("theme", "coffee_shop", "11", "2");
    data.SetGroup2Value("theme", "coffee_shop", "12", "3");
    DecorationHelper::SetLastPlayRoomId("coffee_shop");
    RoomScene* scene = KestovaHelper::EnterLastRoom(nullptr);
    ASSERT_TRUE(scene);
    Run(1);
    ASSERT_TRUE(scene->roomDetails());
    // The three looks and the locked look of 13, whose prerequisites 11 and 12 are decorated.
    EXPECT_EQ(CommoditySprite::All().size(), 4u);
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/room_coffee_shop.png"));
}

TEST_F(RoomGoldenTest, TheTownMapOfANewPlayer) {
    LobbyScene* lobby = KestovaHelper::EnterTownMap(nullptr);
    ASSERT_TRUE(lobby);
    Run(2);
    EXPECT_TRUE(lobby->opened());
    // Two cards for the two town rooms of the shipped content.
    EXPECT_EQ(lobby->shownRooms(), 2);
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/town_map.png"));
}

// The room at the window's size: the heads-up buttons drawn, the inbox badge counting two unread notices.
class RoomWindowGoldenTest : public testing::ShippedContentTest {
protected:
    bool DrawsOffscreen() const override { return true; }
    // Asked once while the fixture creates its backend, so the size is fixed before the test body
    // starts.
    engine::PixelSize ScreenSize() const override { return {1280, 720}; }
};

TEST_F(RoomWindowGoldenTest, TheCoffeeShopWithItsButtonsAndTheInboxBadge) {
    Notice first;
    first.MessageId = "1";
    Notice second;
    second.MessageId = "2";
    ServerMessageHelper::Get().SaveMessage({first, second});
    GameDataHelper::Get().SetGroup2Value("theme", "coffee_shop", "10", "1");
    DecorationHelper::SetLastPlayRoomId("coffee_shop");
    RoomScene* scene = KestovaHelper::EnterLastRoom(nullptr);
    ASSERT_TRUE(scene);
    Run(1);
    engine::Transform* badge = TransformExtension::FindPath(
        scene->transform(), "FrontCanvas/Background/RightLayouts/EmailButtonUI/InboxNumberUI/background");
    ASSERT_TRUE(badge);
    // Only the badge's visibility is checked here; its number is covered by the picture alone.
    EXPECT_TRUE(badge->gameObject().activeSelf());
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/room_window.png"));
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

// Taps through the window's input, as a person would.
class RoomTapsTest : public testing::ShippedContentTest {
protected:
    bool DrawsOffscreen() const override { return true; }
    // Turns the target's world position into a screen point with the UI camera and presses and
    // releases at that point. The 0.05 seconds after each event are about three frames at 60 a
    // second, so the press is handled before the release arrives. The point is taken once, so a
    // target that moves meanwhile is not followed.
    void TapAt(engine::Transform& target) {
        const engine::Vec3 at = UiCamera::Find(hw->world())->WorldToScreenPoint(target.position());
        input->Enqueue({engine::RawInput::Kind::PointerDown, 0, {at.x, at.y}, 0});
        Run(0.05);
        input->Enqueue({engine::RawInput::Kind::PointerUp, 0, {at.x, at.y}, 0});
        Run(0.05);
    }
};

TEST_F(RoomTapsTest, TappingTheDoorsIconAndTheOfferUnlocksItAndOpensItsLooks) {
    // No room is chosen first: a new save has to open the coffee shop, whose piece 10 is read back
    // below.
    RoomScene* scene = KestovaHelper::EnterLastRoom(nullptr);
    ASSERT_TRUE(scene);
    Run(1);
    TapAt(scene->roomDetails()->GetContextMenuAnchor("10")->transform());
    Run(0.6);
    ContextMenu* menu = scene->contextMenu();
    ASSERT_TRUE(menu->IsPopuped());
    TapAt(*TransformExtension::FindPath(scene->transform(), "FrontCanvas/Background/ContextMenu/Content/Unlock"));
    Run(1.5);
    // Unlocking by itself saves look 1, before a look has been picked; the menu then shows its
    // switch.
    EXPECT_EQ(DecorationHelper::SavedTheme("coffee_shop", "10"), "1");
    ASSERT_TRUE(menu->showsSwitch());
    auto items = ContextMenuItem::All();
    ASSERT_EQ(items.size(), 3u);
    // Index 2 is the third look, so the save is expected to go from "1" to "3" once Save is
    // tapped.
    TapAt(items[2]->transform());
    TapAt(*TransformExtension::FindPath(scene->transform(), "FrontCanvas/Background/ContextMenu/Content/Switch/Save"));
    Run(0.6);
    EXPECT_EQ(DecorationHelper::SavedTheme("coffee_shop", "10"), "3");
    EXPECT_FALSE(menu->IsPopuped());
}

TEST_F(RoomTapsTest, TappingTheOpenRoomsCardOnTheTownMapEntersIt) {
    // Welcomed already: the town map's first plot would take the tap.
    GameDataHelper::Get().SetGroup2Value("____storys", "lobby_001", "lobby_welcome", true);
    LobbyScene* lobby = KestovaHelper::EnterTownMap(nullptr);
    ASSERT_TRUE(lobby);
    // The cards must be in place before the lookup, as TapAt uses the position the card has at
    // that moment.
    Run(3);
    engine::Transform* card =
        TransformExtension::FindPath(lobby->transform(), std::string(LobbyScene::kStrip) + "/room_1/thumbnail_unlock(Clone)");
    ASSERT_TRUE(card);
    TapAt(*card);
    Run(0.5);
    ASSERT_TRUE(RoomScene::Current());
    EXPECT_TRUE(RoomScene::Current()->roomDetails());
}

}  // namespace
}  // namespace kestova
