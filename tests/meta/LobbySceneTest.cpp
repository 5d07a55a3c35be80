/*
 * Opens the town map from shipped content and checks its strip of room cards: how wide it is,
 * which card each room gets and where the strip ends. Open enters the map, records its events in
 * the order raised and runs the clock; the tests then read the card names back from the object
 * tree. Room state comes from the saved game and from which thumbnail bundles are loaded, so both
 * must be set before Open. The last test leaves the map through its back button and expects the
 * room behind it.
 */
#include <gtest/gtest.h>

#include "engine/assets/AssetBundles.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "framework/LoaderHelper.h"
#include "framework/MySceneManager.h"
#include "framework/TransformExtension.h"
#include "meta/DecorationHelper.h"
#include "meta/LobbyScene.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/meta/ShippedContentFixture.h"

namespace kestova {
namespace {

class LobbySceneTest : public testing::ShippedContentTest {
protected:
    // Opens the town map and runs its opening; the events it raised are kept.
    LobbyScene& Open(double seconds = 3) {
        // A test may open the map more than once, and the order check must see this opening alone.
        events.clear();
        LobbyScene* lobby = KestovaHelper::EnterTownMap([this] { events.push_back("done"); });
        EXPECT_TRUE(lobby);
        // Attached after the map is entered, yet still in time for Loaded, which is raised only
        // once the clock runs.
        lobby->AddListener([this](const std::string& e, BaseScene*) {
            if (e == BaseScene::_Loaded || e == BaseScene::_Animationed) events.push_back(e);
        });
        Run(seconds);
        return *lobby;
    }
    // Names the cards in strip order. Destroyed children can still hang in a slot and each empty
    // slot may hold a placeholder, so both are skipped.
    std::vector<std::string> Cards(LobbyScene& lobby) {
        std::vector<std::string> names;
        engine::Transform* strip = TransformExtension::FindPath(lobby.transform(), LobbyScene::kStrip);
        for (auto* slot : strip->children())
            for (auto* child : slot->children())
                if (child->gameObject().IsAlive() && child->gameObject().name() != "placeholder")
                    names.push_back(child->gameObject().name());
        return names;
    }
    float StripWidth(LobbyScene& lobby) {
        return TransformExtension::FindPath(lobby.transform(), LobbyScene::kStrip)
            ->gameObject()
            .GetComponent<engine::ui::RectTransform>()
            ->sizeDelta()
            .x;
    }
    std::vector<std::string> events;
};

TEST_F(LobbySceneTest, TheStripIsWideEnoughForTheShownRoomsAndOneMore) {
    // From 0 to 3 rooms each one adds 640, as in 1240 + 3 * 640 = 3160. Six rooms give 6840, more
    // than the 5080 that step would give, and 11 and 12 rooms share 10840, so the width stops
    // growing.
    const std::pair<int, float> widths[] = {{0, 1240}, {1, 1880}, {2, 2520}, {3, 3160}, {6, 6840}, {11, 10840}, {12, 10840}};
    for (auto [rooms, width] : widths) EXPECT_EQ(LobbyScene::StripWidth(rooms), width) << rooms;
}

TEST_F(LobbySceneTest, CardsFollowTheRoomsStateAndTheStripEndsAtTheFirstMissingThumbnail) {
    struct Case {
        const char* name;
        const char* secondThumbnail;
        const char* firstThumbnail;
        std::vector<std::string> cards;
    };
    // No moon thumbnail is loaded, so it marks a room as not downloaded. In the last case the
    // flower shop's thumbnail is present but still gets no card, because the strip ended at the
    // room before it.
    const Case cases[] = {
        {"both on the device", "flower_shop_thumbnail.assetbundle", "coffee_shop_thumbnail.assetbundle",
         {"thumbnail_unlock(Clone)", "thumbnail_lock(Clone)"}},
        {"the second not downloaded", "moon_thumbnail.assetbundle", "coffee_shop_thumbnail.assetbundle",
         {"thumbnail_unlock(Clone)"}},
        {"none downloaded", "flower_shop_thumbnail.assetbundle", "moon_thumbnail.assetbundle", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The shipped city list has to go before the one built for this case is loaded under the
        // same name.
        LoaderHelper::Get().UnloadAsset("city.assetbundle", true);
        engine::AssetBundles::Instance().LoadFromMemory(
            testing::BundleBytes("city.assetbundle",
                                 {{"cityconfig.asset", std::string(R"({"Rooms": [{"id": "coffee_shop", "thumbnail": ")") +
                                                           c.firstThumbnail + R"(", "details": ["coffee_shop.assetbundle"]},
                                     {"id": "flower_shop", "thumbnail": ")" + c.secondThumbnail +
                                                           R"(", "details": ["flower_shop.assetbundle"]}]})"}}),
            "city.assetbundle");
        LobbyScene& lobby = Open();
        EXPECT_TRUE(lobby.opened());
        EXPECT_EQ(Cards(lobby), c.cards);
        // The width follows the cards shown, not the rooms listed: one card out of two rooms gives
        // 1880.
        EXPECT_EQ(StripWidth(lobby), LobbyScene::StripWidth(int(c.cards.size())));
        EXPECT_EQ(events, (std::vector<std::string>{"Loaded", "done", "Animationed"}));
    }
}

TEST_F(LobbySceneTest, ACollectedRoomIsShownCompletedOnceWithTheHammerOnTheNext) {
    // Marks the room as having its reward collected but not yet shown as completed, which is the
    // state that starts the animation.
    GameDataHelper::Get().SetGroupValue("coffee_shop", "rewarding", true);
    LobbyScene& first = Open(1.0);
    EXPECT_FALSE(OnDisk().contains("coffee_shop") && OnDisk()["coffee_shop"].contains("completed"))
        << "the animation waits half a second after Loaded";
    Run(3);
    EXPECT_EQ(OnDisk()["coffee_shop"]["completed"], true);
    EXPECT_EQ(Cards(first), (std::vector<std::string>{"thumbnail_completed(Clone)", "thumbnail_unlock(Clone)"}));
    engine::Transform* hammer = TransformExtension::FindPath(first.transform(), std::string(LobbyScene::kStrip) +
                                                                                   "/room_2/thumbnail_unlock(Clone)/effect_chuizi");
    ASSERT_TRUE(hammer);
    // Exactly one child, so the hammer effect was attached once and not again on a later refresh.
    EXPECT_EQ(hammer->children().size(), 1u);

    // Opened again: the completed card at once, nothing played.
    LobbyScene& second = Open(0.2);
    // Only 0.2 seconds have run, less than the half second the animation waits, so this card can
    // only come from the saved mark.
    EXPECT_EQ(Cards(second)[0], "thumbnail_completed(Clone)");
}

TEST_F(LobbySceneTest, TheBackButtonEntersTheLastRoomAndALockedCardOnlySaysSo) {
    LobbyScene& lobby = Open();
    auto* lock = TransformExtension::FindPath(lobby.transform(), std::string(LobbyScene::kStrip) + "/room_2/thumbnail_lock(Clone)");
    ASSERT_TRUE(lock);
    lock->gameObject().GetComponent<engine::ui::Button>()->onClick().Invoke();
    Run(0.2);
    // A locked card must neither leave the map nor change the last room, since the back button
    // below depends on that id.
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), &lobby);
    EXPECT_EQ(DecorationHelper::GetLastPlayRoomId(), "coffee_shop");

    engine::ui::Button* back = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(lobby.transform(), LobbyScene::kBack, back));
    back->onClick().Invoke();
    // Behind the curtain, which lifts again.
    Run(2);
    EXPECT_TRUE(RoomScene::Current());
    EXPECT_EQ(MySceneManager::GetFront().SceneCount(), 0);
}

}  // namespace
}  // namespace kestova
