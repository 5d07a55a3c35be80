/*
 * Plays the scripted introduction of the first room by tapping as a player would, and checks what
 * is said, what can be tapped and what is saved. EnterRoom opens the room, JoinRoom answers
 * whether a plot begins, and Run lets it slide in before its text, spotlight or icons are read.
 * While a plot points at an object, taps elsewhere have no effect; a tap on the object moves the
 * story on. The plots recorded in the save decide what a later entry tells.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "economy/BoosterHelper.h"
#include "economy/SpendingFlows.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "meta/ContextMenu.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/DecorationHelper.h"
#include "meta/MaterialSprite.h"
#include "tests/meta/StoryFixture.h"

namespace kestova {
namespace {

using testing::StoryTest;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kUnlock = "FrontCanvas/Background/ContextMenu/Content/Unlock";
constexpr const char* kSave = "FrontCanvas/Background/ContextMenu/Content/Switch/Save";
// Also compared with the prefab entries of the room's configuration, so it must match their text
// exactly for the position checks to find the button.
constexpr const char* kStart = "FrontCanvas/Background/RightBottom/start_btn";

// The shipped first room from a fresh save, on the fixed-step clock, as the player taps through it.
TEST_F(StoryTest, TheFirstRoomIsToldPlotByPlotAndOnlyThePointedObjectTakesTaps) {
    RoomScene* scene = EnterRoom();
    ASSERT_TRUE(scene);
    ContextMenu* menu = scene->contextMenu();
    ASSERT_TRUE(MyStoryHelper::JoinRoom());
    Run(1.5);
    EXPECT_THAT(Shown(), HasSubstr("Welcome to the old coffee shop")) << "Miranda's welcome, first page";
    EXPECT_THAT(Shown(), HasSubstr("<color=green>Guest</color>")) << "the player is named";
    ASSERT_TRUE(SkipButton(*scene)) << "the introduction can be skipped";
    ReadThrough();
    // A plot missing from the record reads as false, so this needs an explicit true in the file.
    EXPECT_EQ(PlayedOnDisk("coffee_shop").value("coffee_welcome", false), true);
    EXPECT_FALSE(SkipButton(*scene));

    // The door's icon: the only thing that can be tapped, and its plot is never recorded.
    Run(2);
    EXPECT_THAT(Shown(), HasSubstr("Tap its icon"));
    ASSERT_TRUE(Spotlit());
    EXPECT_FALSE(KestovaHelper::flyBooster()) << "no flying coins while a plot points";
    // The start button is on screen, but the spotlight is on the door, so this tap must change
    // nothing.
    TapAt(At(*scene, kStart));
    EXPECT_FALSE(menu->IsPopuped());
    TapAt(scene->roomDetails()->GetContextMenuAnchor("10")->transform());
    Run(0.2);
    EXPECT_TRUE(menu->IsPopuped());
    EXPECT_FALSE(PlayedOnDisk("coffee_shop").contains("coffee_door_icon"));

    // The unlock offer: a tap beside the offer would close the menu, but the overlay takes it.
    Run(1.5);
    EXPECT_THAT(Shown(), HasSubstr("Tap to build it"));
    // Away from the pointed offer; without the overlay this tap would close the menu.
    TapAt(engine::Vec2{40, 500});
    EXPECT_TRUE(menu->IsPopuped()) << "the tap outside the pointed offer went nowhere";
    TapAt(At(*scene, kUnlock));
    Run(2);
    EXPECT_EQ(DecorationHelper::SavedTheme("coffee_shop", "10"), "1");
    EXPECT_EQ(PlayedOnDisk("coffee_shop").value("coffee_door_unlock", false), true);

    // The theme switch: a look, then Save tells the saved plot and its follow-up to the start button.
    EXPECT_THAT(Shown(), HasSubstr("Pick the look"));
    auto items = ContextMenuItem::All();
    ASSERT_EQ(items.size(), 3u);
    // Choosing a look is enough to record the theme plot and lift the spotlight. The saved plot
    // waits for the Save button.
    TapAt(items[1]->transform());
    Run(0.3);
    EXPECT_EQ(PlayedOnDisk("coffee_shop").value("coffee_door_theme", false), true);
    EXPECT_FALSE(Spotlit());
    TapAt(At(*scene, kSave));
    Run(1.5);
    EXPECT_THAT(Shown(), HasSubstr("looks better already"));
    ReadThrough();
    EXPECT_EQ(PlayedOnDisk("coffee_shop").value("coffee_door_saved", false), true);
    Run(2);
    EXPECT_THAT(Shown(), HasSubstr("first level"));
    auto* start = At(*scene, kStart).gameObject().GetComponent<engine::ui::RectTransform>();
    const auto& configs = *scene->prefabConfigs();
    for (const auto& config : configs)
        if (config.prefab == kStart) {
            EXPECT_EQ(start->anchoredPosition().x, config.position_show.x) << "widgets stay shown";
        }
    TapAt(At(*scene, kStart));
    Run(0.5);
    EXPECT_EQ(PlayedOnDisk("coffee_shop").value("coffee_start_hint", false), true);

    EXPECT_TRUE(KestovaHelper::flyBooster()) << "back on once nothing points";

    // Told once: the next entry goes on to the counter, which the starting coins pay for.
    scene = EnterRoom();
    ASSERT_TRUE(MyStoryHelper::JoinRoom());
    Run(2);
    EXPECT_THAT(Shown(), HasSubstr("counter"));
    EXPECT_THAT(Shown(), Not(HasSubstr("Welcome")));
}

// The first room's welcome, once it has slid in, lies wholly inside the landscape window.
TEST_F(StoryTest, TheFirstRoomsWelcomeOpensInsideTheWindow) {
    RoomScene* scene = EnterRoom();
    ASSERT_TRUE(scene);
    const engine::PixelSize screen = ScreenSize();
    auto expectInside = [&](const char* plot) {
        SCOPED_TRACE(plot);
        int bubbles = 0;
        for (auto* text : hw->world().FindAll<engine::ui::Text>()) {
            // Other texts and inactive bubbles are passed over. What remains is the text of a
            // visible bubble, whose parent is the rectangle to measure.
            if (text->gameObject().name() != "message" || !text->gameObject().activeInHierarchy()) continue;
            auto* bubble = text->transform().parent()->gameObject().GetComponent<engine::ui::RectTransform>();
            ASSERT_TRUE(bubble);
            ++bubbles;
            engine::Vec3 corners[4];
            bubble->GetWorldCorners(corners);
            for (const auto& corner : corners) {
                // The corners are in world space and have to go through the UI camera before they
                // can be compared with pixels. One pixel of slack on each side absorbs rounding.
                const engine::Vec3 at = UiCamera::Find(hw->world())->WorldToScreenPoint(corner);
                EXPECT_GE(at.x, -1.f);
                EXPECT_LE(at.x, float(screen.width) + 1.f);
                EXPECT_GE(at.y, -1.f);
                EXPECT_LE(at.y, float(screen.height) + 1.f);
            }
        }
        // Without this count the check would pass when no bubble was found at all.
        EXPECT_EQ(bubbles, 1);
    };
    ASSERT_TRUE(MyStoryHelper::JoinRoom());
    Run(1.5);
    expectInside("the welcome slides in");
}

TEST_F(StoryTest, SkippingTheIntroductionRecordsItsWholeGroupAndTellsNoneOfIt) {
    RoomScene* scene = EnterRoom();
    ASSERT_TRUE(MyStoryHelper::JoinRoom());
    Run(1.5);
    ASSERT_TRUE(SkipButton(*scene));
    TapAt(SkipButton(*scene)->transform());
    Run(2);
    EXPECT_EQ(Shown(), "");
    EXPECT_FALSE(Spotlit()) << "the creator plot of the group is not told after the skip";
    const auto played = PlayedOnDisk("coffee_shop");
    // The icon plot is among them, although it leaves no record when the introduction is played
    // normally. Skipping has to mark it too, or it could be told later.
    for (const char* id : {"coffee_welcome", "coffee_door_icon", "coffee_door_unlock", "coffee_door_theme",
                           "coffee_door_saved", "coffee_start_hint"})
        EXPECT_EQ(played.value(id, false), true) << id;
    EXPECT_FALSE(played.contains("coffee_completed")) << "another group";
    // The story holds the room's scrolling while it points, so a skip has to give it back.
    EXPECT_TRUE(scene->gameObject().GetComponentInChildren<engine::ui::ScrollRect>(true)->horizontal);

    scene = EnterRoom();
    EXPECT_FALSE(MyStoryHelper::JoinRoom());
    // The trigger that would normally bring up the unlock plot; its record now keeps it silent.
    RoomScene::PopupUnlock("10");
    Run(1.5);
    EXPECT_FALSE(Spotlit());
}

// A plot pointing at an object that is not on screen leaves the room usable and waits.
TEST_F(StoryTest, APlotWhoseObjectIsMissingGivesTheRoomItsButtonsAndScrollingBack) {
    RoomScene* scene = EnterRoom();
    auto& story = MyStoryHelper::Get();
    story.identifier = "coffee_shop";
    StoryItemConfig plot;
    plot.identifier = "offer";
    plot.plot_type = MyStoryHelper::plot_unlock_build;
    plot.build_id = "10";
    plot.message = "offer";
    // Replaces the shipped story with one plot, so nothing else can be told. UpdateConfig comes
    // after the plot is in place, so that it works on the finished list.
    story.storyConfig = StoryConfig{};
    story.storyConfig->storyItemConfigs = {plot};
    MyStoryHelper::UpdateConfig();
    MyStoryHelper::UnlockBuild("10");  // the menu is closed: its unlock offer is not on screen
    Run(1);
    auto* start = At(*scene, kStart).gameObject().GetComponent<engine::ui::RectTransform>();
    for (const auto& config : *scene->prefabConfigs())
        if (config.prefab == kStart) {
            EXPECT_EQ(start->anchoredPosition().x, config.position_show.x);
        }
    EXPECT_TRUE(scene->gameObject().GetComponentInChildren<engine::ui::ScrollRect>(true)->horizontal);
    EXPECT_FALSE(Spotlit());
    // A plot that could not be shown must not be recorded, or the second trigger below would find
    // nothing to tell.
    EXPECT_FALSE(MyStoryHelper::IsPlayed("coffee_shop", "offer"));
    // Opens the menu with the offer, so the object the plot points at is now on screen.
    RoomScene::PopupUnlock("10");
    Run(1);
    EXPECT_TRUE(Spotlit()) << "offered again at the next trigger";
}

// The creator plot hides the other icons through their anchors, and they come back when it ends.
TEST_F(StoryTest, ACreatorPlotHidesTheOtherIconsAndTheyReturnAfterIt) {
    auto& data = GameDataHelper::Get();
    // Written before the room opens: the door is already built, and there are coins enough for the
    // counter, which makes the counter plot due at once.
    data.SetGroup2Value("theme", "coffee_shop", "10", "1");
    BoosterHelper::Inventory()->SetBooser("booster_coins", 1000);
    RoomScene* scene = EnterRoom();
    ASSERT_TRUE(scene->roomDetails()->GetContextMenuAnchor("11")->iconShown().value_or(false));
    ASSERT_TRUE(scene->roomDetails()->GetContextMenuAnchor("12")->iconShown().value_or(false));
    ASSERT_TRUE(MyStoryHelper::JoinRoom()) << "the counter can be paid";
    Run(2);
    EXPECT_THAT(Shown(), HasSubstr("enough coins for the counter"));
    EXPECT_TRUE(scene->roomDetails()->GetContextMenuAnchor("11")->iconShown().value_or(false));
    // The fallback is the opposite of the expected value here and in the checks for shown icons,
    // so an anchor with no icon state fails either way.
    EXPECT_FALSE(scene->roomDetails()->GetContextMenuAnchor("12")->iconShown().value_or(true));
    TapAt(scene->roomDetails()->GetContextMenuAnchor("11")->transform());
    Run(0.5);
    // Closes the menu that the tap on the icon opened; the other icon is checked once the room is
    // free again.
    scene->contextMenu()->EscHandler();
    Run(1);
    EXPECT_TRUE(scene->roomDetails()->GetContextMenuAnchor("12")->iconShown().value_or(false));
    EXPECT_FALSE(MyStoryHelper::IsPlayed("coffee_shop", "coffee_counter_icon"));
}

}  // namespace
}  // namespace kestova
