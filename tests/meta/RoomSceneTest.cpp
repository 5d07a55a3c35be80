/*
 * Enters rooms from the shipped content and checks how the room screen reacts to the save, to
 * being covered, to its display sliding and to the coins held. The tests write the save, call
 * Enter, then act on the scene by events, clicks or direct calls. Enter itself runs a second of
 * frames, so the scene has settled when it returns. Since buttons are clicked through onClick and
 * looks through Tap, no input system or drawing is needed here.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "economy/BoosterHelper.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/TransformExtension.h"
#include "meta/ContextMenu.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/DecorationHelper.h"
#include "meta/MaterialSprite.h"
#include "meta/Navigation.h"
#include "meta/RoomScene.h"
#include "tests/meta/ShippedContentFixture.h"

namespace kestova {
namespace {

class RoomSceneTest : public testing::ShippedContentTest {
protected:
    // Enters through the saved last room, the same path the game's navigation takes. EXPECT is
    // used because ASSERT works only in functions that return void.
    RoomScene& Enter(const std::string& room) {
        DecorationHelper::SetLastPlayRoomId(room);
        RoomScene* scene = KestovaHelper::EnterLastRoom(nullptr);
        EXPECT_TRUE(scene);
        Run(1);
        return *scene;
    }
    // The path is relative to FrontCanvas/Background and must exist, as the result is dereferenced
    // at once.
    bool Shown(RoomScene& scene, const std::string& path) {
        return TransformExtension::FindPath(scene.transform(), "FrontCanvas/Background/" + path)->gameObject().activeSelf();
    }
};

TEST_F(RoomSceneTest, TheApartmentAndBackButtonsFollowTheRoom) {
    struct Case {
        const char* name;
        const char* room;
        bool apartmentOpen;
        bool apartmentButton, backButton;
    };
    // The order matters: the last case leaves the apartment as the current scene, with the coffee
    // shop as the last town room, and the back button check below starts from there.
    const Case cases[] = {
        {"town room, apartment closed", "coffee_shop", false, false, false},
        {"town room, apartment open", "coffee_shop", true, true, false},
        {"in the apartment", "room_apartment", true, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written before Enter, so that the scene finds it when it sets up its buttons.
        GameDataHelper::Get().SetGroupValue("room_apartment", "available", c.apartmentOpen);
        RoomScene& scene = Enter(c.room);
        EXPECT_EQ(Shown(scene, "LeftBottom/apartment_btn"), c.apartmentButton);
        EXPECT_EQ(Shown(scene, "LeftBottom/back_btn"), c.backButton);
    }
    // The apartment's back button returns to the last town room.
    RoomScene& apartment = *RoomScene::Current();
    TransformExtension::FindPath(apartment.transform(), "FrontCanvas/Background/LeftBottom/back_btn")
        ->gameObject()
        .GetComponent<engine::ui::Button>()
        ->onClick()
        .Invoke();
    Run(0.5);
    EXPECT_EQ(DecorationHelper::GetLastPlayRoomId(), "coffee_shop");
    // Only addresses are compared: the old scene may be gone by now, so it must not be read
    // through.
    EXPECT_NE(RoomScene::Current(), &apartment);
}

TEST_F(RoomSceneTest, TheStartButtonShowsTheLevelAndATipPastTheLastLevel) {
    // Level 999 lies past the last level: the button still shows the number, but a click gives a
    // tip and leaves the room as the top scene.
    GameDataHelper::Get().SetGroupValue("player", "lastPlayLevel", 999);
    RoomScene& scene = Enter("coffee_shop");
    engine::ui::Text* number = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(scene.transform(), std::string(RoomScene::kStartButton) + "/Text", number));
    EXPECT_EQ(number->text(), "999");
    scene.startButton()->onClick().Invoke();
    EXPECT_TRUE(MemoryStringExtensions::isShowing());
    EXPECT_EQ(MySceneManager::GetDefault().GetTopScene(), &scene) << "no level start popup";
}

TEST_F(RoomSceneTest, CoveringTheRoomPausesItsAnchorsAndUncoveringResumesThemOnce) {
    RoomScene& scene = Enter("coffee_shop");
    ContextMenuAnchor* door = scene.roomDetails()->GetContextMenuAnchor("10");
    ASSERT_EQ(door->iconShown(), true);
    scene.EventInvoke(BaseScene::_Showed);
    EXPECT_FALSE(scene.beCovered()) << "a Showed without a Hiding does nothing";
    scene.EventInvoke(BaseScene::_Hiding);
    // Covered is a state and not a count: after two Hidings a single Showed uncovers the room and
    // brings the icon back.
    scene.EventInvoke(BaseScene::_Hiding);
    EXPECT_TRUE(RoomScene::BeCovered());
    EXPECT_EQ(door->iconShown(), false);
    scene.EventInvoke(BaseScene::_Showed);
    EXPECT_FALSE(RoomScene::BeCovered());
    EXPECT_EQ(door->iconShown(), true);
    Run(1);
}

TEST_F(RoomSceneTest, TheHeadsUpDisplaySlidesOutwardBySixtyPercentAndBack) {
    RoomScene& scene = Enter("coffee_shop");
    auto* start = TransformExtension::FindPath(scene.transform(), RoomScene::kStartButton)
                      ->gameObject()
                      .GetComponent<engine::ui::RectTransform>();
    // Taken before anything moves; the slide back has to end at exactly this position.
    const engine::Vec2 shown = start->anchoredPosition();
    bool done = false;
    // With a duration of 0 the callback runs inside the call, which is why no frames are run
    // before the check.
    scene.UpdateUI(false, [&done] { done = true; }, 0);
    EXPECT_TRUE(done) << "no duration: at once";
    const auto& configs = *scene.prefabConfigs();
    ASSERT_EQ(configs.size(), scene.GetPrefabs().size());
    // The configs follow the order of GetPrefabs, and the start button is entry 11. The next check
    // catches a change in that order before the positions are compared.
    const auto& startConfig = configs[11];
    EXPECT_EQ(startConfig.prefab, RoomScene::kStartButton);
    EXPECT_EQ(start->anchoredPosition().x, startConfig.position_hide.x);
    // Outward means away from the centre on both axes: x grows to the right, y falls towards the
    // bottom.
    EXPECT_GT(startConfig.position_hide.x, shown.x) << "the start button sits right of centre";
    EXPECT_LT(startConfig.position_hide.y, shown.y) << "and below it";
    done = false;
    scene.UpdateUI(true, [&done] { done = true; }, 0.3f);
    // A slide with a duration must not finish inside the call; the 0.4 seconds run next cover its
    // 0.3.
    EXPECT_FALSE(done);
    Run(0.4);
    EXPECT_TRUE(done);
    EXPECT_EQ(start->anchoredPosition().x, shown.x);
    EXPECT_EQ(start->anchoredPosition().y, shown.y);
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

// RoomSceneTest is visible here because unnamed namespaces in one source file are the same
// namespace.
TEST_F(RoomSceneTest, AnAnchorPulsesOnlyWhileItsUnlockIsAffordable) {
    BoosterHelper::Inventory()->SetBooser("booster_coins", 0);
    GameDataHelper::Get().SetGroup2Value("theme", "coffee_shop", "10", "1");
    GameDataHelper::Get().SetGroup2Value("theme", "coffee_shop", "99", "1");
    RoomScene& scene = Enter("coffee_shop");
    ContextMenuAnchor* counter = scene.roomDetails()->GetContextMenuAnchor("11");
    ASSERT_EQ(counter->iconShown(), true);
    float widest = 0;
    // Samples the scale after each of 60 frames, one second in all, and keeps the largest; a
    // single sample could fall between two peaks.
    for (int i = 0; i < 60; ++i) {
        Run(1.0 / 60);
        widest = std::max(widest, counter->transform().localScale().x);
    }
    EXPECT_FLOAT_EQ(widest, 1.0f) << "120 coins short: no pulse";

    // Affordable: the door of a fresh room pulses up to 1.05 of its size within a second.
    BoosterHelper::Inventory()->SetBooser("booster_coins",
                                          DecorationHelper::Materials()->GetConfig("10")->Number);
    // Makes piece 10 undecorated again, so its anchor offers the unlock. The coins set above equal
    // its price exactly, so having just enough counts as affordable.
    GameDataHelper::Get().ClearValue("theme", "coffee_shop");
    RoomScene& fresh = Enter("coffee_shop");
    // Looked up in the newly entered scene, since the anchors found earlier belong to the previous
    // one.
    ContextMenuAnchor* door = fresh.roomDetails()->GetContextMenuAnchor("10");
    widest = 0;
    for (int i = 0; i < 60; ++i) {
        Run(1.0 / 60);
        widest = std::max(widest, door->transform().localScale().x);
    }
    // The tolerance allows for a peak that falls between two frames.
    EXPECT_NEAR(widest, 1.05f, 0.01f);
}

TEST_F(RoomSceneTest, ABuildEventLookNotYetBuiltCanBePreviewedButNotSaved) {
    GameDataHelper::Get().SetGroup2Value("theme", "room_apartment", "1", "1");
    RoomScene& scene = Enter("room_apartment");
    RoomScene::StartEdit("1");
    Run(0.6);
    auto items = ContextMenuItem::All();
    ASSERT_EQ(items.size(), 4u) << "three looks and the event's";
    EXPECT_EQ(items.back()->Config.Style, "christmas");
    engine::ui::Button* save = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(scene.transform(), "FrontCanvas/Background/ContextMenu/Content/Switch/Save", save));
    // Picking the event's look shows a tip and turns Save off, while the look stays in the list.
    items.back()->Tap();
    EXPECT_FALSE(save->interactable());
    EXPECT_TRUE(MemoryStringExtensions::isShowing());
    // Save follows the look now picked, so an ordinary one turns it on again.
    items[1]->Tap();
    EXPECT_TRUE(save->interactable());

    GameDataHelper::Get().SetGroupValue("apartment_builds", "christmas_1", true);
    // The same item is tapped again without reopening the menu: the build flag is looked up at the
    // tap and not when the list is made.
    items.back()->Tap();
    EXPECT_TRUE(save->interactable()) << "built in the event: it can be saved";
}

}  // namespace
}  // namespace kestova
