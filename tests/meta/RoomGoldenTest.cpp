#include <gtest/gtest.h>

#include "engine/render/Image.h"
#include "framework/GameDataHelper.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/MaterialSprite.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "tests/meta/ShippedContentFixture.h"
#include "tests/support/ImageCompare.h"

namespace kestova {
namespace {

// The shipped screens drawn offscreen at 960 x 540.
class RoomGoldenTest : public testing::ShippedContentTest {
protected:
    bool DrawsOffscreen() const override { return true; }
};

TEST_F(RoomGoldenTest, TheCoffeeShopWithThreeLooksPlaced) {
    auto& data = GameDataHelper::Get();
    data.SetGroup2Value("theme", "coffee_shop", "10", "1");
    data.SetGroup2Value("theme", "coffee_shop", "11", "2");
    data.SetGroup2Value("theme", "coffee_shop", "12", "3");
    DecorationHelper::SetLastPlayRoomId("coffee_shop");
    RoomScene* scene = KestovaHelper::JoinToRoom(nullptr);
    ASSERT_TRUE(scene);
    Run(1);
    ASSERT_TRUE(scene->roomDetails());
    // The three looks and the locked look of 13, whose prerequisites 11 and 12 are decorated.
    EXPECT_EQ(CommoditySprite::All().size(), 4u);
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/room_coffee_shop.png"));
}

TEST_F(RoomGoldenTest, TheTownMapOfANewPlayer) {
    LobbyScene* lobby = KestovaHelper::JoinToLobby(nullptr);
    ASSERT_TRUE(lobby);
    Run(2);
    EXPECT_TRUE(lobby->opened());
    EXPECT_EQ(lobby->shownRooms(), 2);
    EXPECT_TRUE(testing::MatchesGolden(render->ReadScreen(), "tests/meta/golden/town_map.png"));
}

}  // namespace
}  // namespace kestova
