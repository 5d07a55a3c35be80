/*
 * Plays the shipped coffee shop room through unlocking, previewing, saving, revealing and closing,
 * then checks the pictures shown, the coin balance and the save file against each other. The
 * fixture enters the room and keeps its scene and context menu, and the helpers look placements up
 * by id and let the fixed-step clock run while the menu animates. A placement goes from an unlock
 * offer, through a spend, to a switch with several looks, where Save writes the choice and Cancel
 * drops it. Placements depend on earlier ones, so the tests decorate the door, "10", before the
 * others.
 */
#include <gtest/gtest.h>

#include "economy/BoosterHelper.h"
#include "economy/RewardScene.h"
#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "framework/EscapeInputHelper.h"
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

// The shipped coffee shop, decorated by hand on the fixed-step clock.
class CoffeeShopTest : public testing::ShippedContentTest {
protected:
    void SetUp() override {
        ShippedContentTest::SetUp();
        scene = KestovaHelper::EnterLastRoom(nullptr);
        ASSERT_TRUE(scene);
        // The menu is fetched only after a second of scene time. A failed assertion here ends the
        // set-up, so the test bodies can use the pointers without checking them.
        Run(1);
        menu = scene->contextMenu();
        ASSERT_TRUE(menu);
        ASSERT_TRUE(scene->roomDetails());
    }
    // Dereferences the lookup directly, so the id must name a placement that exists in the room.
    engine::Transform& Spot(const std::string& pid) { return *scene->roomDetails()->transform().Find(pid); }
    ContextMenuAnchor* Anchor(const std::string& pid) { return scene->roomDetails()->GetContextMenuAnchor(pid); }
    // The picture the placement's look shows ("" without a look).
    std::string Look(const std::string& pid) {
        // Dead children may still be listed under the spot, so they are skipped before the look is
        // picked. A look without an image or sprite gives "?", which keeps a broken look apart
        // from an empty spot.
        for (auto* child : Spot(pid).children()) {
            if (!child->gameObject().IsAlive() || !child->gameObject().GetComponent<CommoditySprite>()) continue;
            auto* image = child->gameObject().GetComponent<engine::ui::Image>();
            return image && image->sprite() ? image->sprite()->name : "?";
        }
        return "";
    }
    // Reads the save file, not the state in memory, so a match proves the choice was written. A
    // missing section or id reads as "", the same as a placement that was never unlocked.
    std::string Saved(const std::string& pid) {
        auto disk = OnDisk();
        if (!disk.contains("theme") || !disk["theme"].contains("coffee_shop")) return "";
        return disk["theme"]["coffee_shop"].value(pid, "");
    }
    // Goes through the whole unlock: the offer opens within 0.6 s, and 2.5 s more lets the spend
    // effect end and the switch appear. It does not check the outcome, so it also serves the case
    // where the coins fall short.
    void Unlock(const std::string& pid) {
        RoomScene::PopupUnlock(pid);
        Run(0.6);
        menu->Unlock();
        Run(2.5);
    }
    // The index counts from zero while saved looks count from one, so SaveItem(2) writes "3". A
    // failed size check leaves only this helper, and the calling test goes on.
    void SaveItem(size_t index) {
        auto items = ContextMenuItem::All();
        ASSERT_GT(items.size(), index);
        items[index]->Tap();
        menu->Save();
        Run(0.6);
    }
    int64_t Coins() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"); }
    static int64_t Price(const std::string& pid) {
        return DecorationHelper::Materials()->GetConfig(pid)->Number;
    }

    RoomScene* scene = nullptr;
    ContextMenu* menu = nullptr;
};

TEST_F(CoffeeShopTest, TheDoorUnlocksThenPreviewCancelAndSaveWork) {
    ASSERT_TRUE(Anchor("10"));
    EXPECT_EQ(Anchor("10")->iconShown(), true);
    EXPECT_EQ(Anchor("11")->iconShown(), false) << "its prerequisite is not decorated";
    EXPECT_EQ(Look("11"), "");
    // Look pictures carry the placement id and the look number: "10_0" is the door before it is
    // decorated, "10_1" its first bought look.
    EXPECT_NE(Look("10").find("10_0"), std::string::npos);

    Anchor("10")->Select();
    Run(0.6);
    ASSERT_TRUE(menu->IsPopuped());
    EXPECT_FALSE(menu->showsSwitch());
    menu->Unlock();
    // Checked with no time run since the unlock, so the placement must be written at once and not
    // after the flying coins land.
    EXPECT_EQ(Saved("10"), "1");
    EXPECT_TRUE(KestovaHelper::flyBooster());
    Run(1.5);
    ASSERT_TRUE(menu->showsSwitch());
    EXPECT_EQ(ContextMenuItem::All().size(), 3u);
    EXPECT_EQ(Anchor("10")->iconShown(), false);
    EXPECT_EQ(Anchor("11")->iconShown(), false) << "anchors pause while the switch is open";

    // Preview the second look, then Cancel: the saved look comes back and nothing is written.
    ContextMenuItem::All()[1]->Tap();
    EXPECT_NE(Look("10").find("10_2"), std::string::npos);
    menu->Cancel();
    Run(0.6);
    EXPECT_NE(Look("10").find("10_1"), std::string::npos);
    EXPECT_EQ(Saved("10"), "1");
    EXPECT_FALSE(RoomScene::InEdit());
    EXPECT_EQ(Anchor("11")->iconShown(), true) << "the door is decorated, so the counter can be unlocked";

    // Editing again skips the unlock offer, since the door is already decorated, and goes straight
    // to choosing a look.
    RoomScene::StartEdit("10");
    Run(0.6);
    SaveItem(2);
    EXPECT_EQ(Saved("10"), "3");
    EXPECT_NE(Look("10").find("10_3"), std::string::npos);
    engine::ui::Text* percent = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(scene->transform(), std::string(RoomScene::kProgressBar) + "/Image/Text", percent));
    // GetProgress fills both values by reference. Only the door is decorated, so the progress
    // equals its price alone; switching it from look 1 to look 3 adds nothing.
    float progress = 0, total = 0;
    DecorationHelper::GetProgress("coffee_shop", progress, total);
    EXPECT_EQ(progress, float(Price("10")));
    EXPECT_EQ(percent->text(), DecorationHelper::Percent(progress, total));
    EXPECT_NE(percent->text(), "0%") << "the door weighs its price in the room's progress";
}

TEST_F(CoffeeShopTest, PaidUnlocksWithAndWithoutCoinsAndTheRewardOnTheNextSave) {
    // Exactly the door's price, so the balance is 0 afterwards and the next unlock has to fail for
    // lack of coins.
    BoosterHelper::Inventory()->SetBooser("booster_coins", Price("10"));
    Unlock("10");
    SaveItem(0);
    EXPECT_EQ(Coins(), 0);
    Unlock("11");
    EXPECT_EQ(Saved("11"), "") << "no coins yet";
    // A refused unlock has to undo everything the offer set up: the menu closes, editing ends and
    // no raycaster stays held, or the room would remain blocked.
    EXPECT_FALSE(menu->IsPopuped());
    EXPECT_FALSE(RoomScene::InEdit());
    EXPECT_TRUE(scene->heldRaycasters().empty());

    // The balance is 0 here, so each check in the loop can compare it with 2000 minus the running
    // sum of prices.
    BoosterHelper::Inventory()->AppendBooser("booster_coins", 2000);
    int64_t spent = 0;
    for (const char* pid : {"11", "12", "13", "14", "15", "16", "17"}) {
        SCOPED_TRACE(pid);
        Unlock(pid);
        EXPECT_EQ(Saved(pid), "1");
        spent += DecorationHelper::Materials()->GetConfig(pid)->Number;
        EXPECT_EQ(Coins(), 2000 - spent);
        ASSERT_TRUE(menu->showsSwitch());
        if (std::string(pid) == "17") {
            // The last coin placement completes the room; the reward waits for the switch's Save.
            EXPECT_EQ(OnDisk()["decoration"]["coffee_shop"]["completed"], true);
            EXPECT_TRUE(hw->world().FindAll<RewardScene>(true).empty());
        }
        // For "17" this Save is also what releases the reward held back above, so it has to come
        // after the check that no reward scene exists.
        SaveItem(0);
    }
    Run(4.5);
    auto popups = hw->world().FindAll<RewardScene>(true);
    // Exactly one popup: a second would mean that the completion was announced twice.
    ASSERT_EQ(popups.size(), 1u);
    Run(2);
    engine::ui::Button* collect = nullptr;
    ASSERT_TRUE(TransformExtension::FindType(popups[0]->transform(), "Canvas/background/reward_button", collect));
    collect->onClick().Invoke();
    EXPECT_EQ(OnDisk()["coffee_shop"]["rewarding"], true);
    // Collecting adds 1000 to what the seven purchases left. The same total is checked again after
    // a later edit, to show that the reward is paid once.
    EXPECT_EQ(Coins(), 2000 - spent + 1000);
    Run(8);
    // A later edit of the finished room gives nothing more.
    RoomScene::StartEdit("17");
    Run(0.6);
    SaveItem(1);
    Run(5);
    EXPECT_EQ(Coins(), 2000 - spent + 1000);
}

TEST_F(CoffeeShopTest, APaidUnlockReachesTheDiskWithItsSpendBeforeTheCoinsFly) {
    // Has to cover both the door and the counter, since the expected remainder is 500 less the two
    // prices.
    BoosterHelper::Inventory()->SetBooser("booster_coins", 500);
    Unlock("10");
    SaveItem(0);
    // Repeats the first steps of the Unlock helper but leaves out its final wait, so the file is
    // read while the coins would still be flying.
    RoomScene::PopupUnlock("11");
    Run(0.6);
    menu->Unlock();
    // The run may end during the spend effect: the file already holds the spend and the placement.
    const auto disk = OnDisk();
    // The document is const, so at() is used: a missing key throws and fails the test, where
    // operator[] on a const object would be undefined.
    EXPECT_EQ(disk.at("theme").at("coffee_shop").at("11"), "1");
    const int64_t left = 500 - Price("10") - Price("11");
    EXPECT_EQ(disk.at("pack").at("booster_coins").at("index"), left);
    Run(2.5);
    EXPECT_TRUE(menu->showsSwitch());
    EXPECT_EQ(Coins(), left);
}

TEST_F(CoffeeShopTest, TheMenuLeavesThePieceItEditsInSight) {
    // The shown content must not cover the piece: its preview is what the player chooses by.
    auto clear = [this](const std::string& pid) {
        auto* piece = Spot(pid).gameObject().GetComponent<engine::ui::RectTransform>();
        engine::ui::RectTransform* shown = nullptr;
        const std::string content = menu->showsSwitch() ? "Content/Switch" : "Content/Unlock";
        // A piece or panel that cannot be found counts as covered, so a renamed path fails the
        // test instead of passing it unnoticed.
        if (!piece || !TransformExtension::FindType(menu->transform(), content, shown)) return false;
        const engine::Rect a = piece->GetWorldBounds(), b = shown->GetWorldBounds();
        // Two boxes are apart when one ends before the other begins on either axis. Touching edges
        // count as apart: a box ending at x = 100 does not cover one starting at x = 100.
        return a.xMax() <= b.x || b.xMax() <= a.x || a.yMax() <= b.y || b.yMax() <= a.y;
    };
    BoosterHelper::Inventory()->SetBooser("booster_coins", 2000);
    for (const char* pid : {"10", "11", "12", "13", "14", "15", "16", "17"}) {
        SCOPED_TRACE(pid);
        RoomScene::PopupUnlock(pid);
        Run(0.6);
        ASSERT_TRUE(menu->IsPopuped());
        EXPECT_TRUE(clear(pid)) << "the unlock offer covers the piece";
        menu->Unlock();
        Run(2.5);
        ASSERT_TRUE(menu->showsSwitch());
        // The second item shows look 2 before anything is saved, so the overlap is measured with
        // the preview in place. The SaveItem call below taps the same item again and then stores
        // it.
        ContextMenuItem::All()[1]->Tap();
        EXPECT_NE(Look(pid).find(std::string(pid) + "_2"), std::string::npos) << "the preview is shown";
        EXPECT_TRUE(clear(pid)) << "the look picker covers the piece";
        SaveItem(1);
    }
}

TEST_F(CoffeeShopTest, TheRoomIsRevealedPlacementByPlacementBehindAnInputLock) {
    for (const char* pid : {"10", "11", "12", "13", "14", "15", "16", "17"})
        GameDataHelper::Get().SetGroup2Value("theme", "coffee_shop", pid, "2");
    bool done = false;
    // The looks were written straight into the saved data above, without the menu, so the reveal
    // works from stored values alone.
    RoomScene::UpdateRoom([&done] { done = true; });
    EXPECT_TRUE(EscapeInputHelper::Get().IsBusying());
    EXPECT_EQ(Look("17"), "") << "placed looks are gone until their turn";
    EXPECT_NE(Look("10").find("10_2"), std::string::npos) << "a placement without prerequisites comes back at once";
    // Seven placements have prerequisites: 0.35 s each, then half a second.
    Run(7 * 0.35 + 0.4);
    // The run so far is 7 × 0.35 + 0.4 = 2.85 s. The last look appears by 2.45 s, but the end is
    // due only at 2.95 s, so the callback is still pending; 0.2 s more passes it.
    EXPECT_NE(Look("17").find("17_2"), std::string::npos);
    EXPECT_FALSE(done);
    Run(0.2);
    EXPECT_TRUE(done);
    // The input lock has to be gone once the callback has run, or the back key would stay blocked.
    EXPECT_FALSE(EscapeInputHelper::Get().IsBusying());
}

TEST_F(CoffeeShopTest, TheBackKeyClosesTheMenuAndASwitchWhileItHidesIsRefused) {
    Unlock("10");
    ASSERT_TRUE(menu->showsSwitch());
    // True means the key was consumed. This press starts hiding the menu, which takes time, so the
    // menu is busy right after.
    EXPECT_TRUE(scene->EscHandler());
    EXPECT_TRUE(menu->busy());
    // Still hiding: the room enters editing but the menu does not open for the other placement.
    RoomScene::StartEdit("11");
    EXPECT_TRUE(RoomScene::InEdit());
    EXPECT_EQ(menu->placement(), "10");
    EXPECT_TRUE(scene->EscHandler()) << "consumed even while the menu animates";
    Run(0.6);
    EXPECT_FALSE(menu->IsPopuped());
    // The refused switch left the room in editing with no menu open, so the test ends it by hand.
    // Only then is there nothing left to close, and the key is no longer consumed.
    RoomScene::EndEdit();
    EXPECT_FALSE(scene->EscHandler());
}

}  // namespace
}  // namespace kestova
