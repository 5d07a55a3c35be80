/*
 * Runs the room's context menu through unlocking, choosing a look, saving, cancelling and the back
 * key. The fixture loads a small room from bundles, installs a source for the item template and
 * builds by hand the object tree the menu needs. Tests open the menu through RoomScene, let the
 * world run while it animates, act on the menu and then compare the save on disk, the coin count
 * and the edit state. The spend effect switch, flyBooster, is shared by the whole program, so
 * tests check that it is on again and TearDown resets it.
 */
#include <gtest/gtest.h>

#include "economy/BoosterHelper.h"
#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "framework/LoaderHelper.h"
#include "framework/PrefabSource.h"
#include "meta/ContextMenu.h"
#include "meta/DecorationHelper.h"
#include "meta/MaterialSprite.h"
#include "meta/RoomScene.h"
#include "tests/meta/MetaFixture.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

using testing::PrefabNode;

// Placement 10 is free; 1 costs 150 coins; each has a locked, a default and a second look.
const char* kRoom = R"({"Configs": [
    {"Id": 10, "Name": "door", "Booster": "booster_coins", "Number": 0, "Group": 1, "Prepose": "",
     "Themes": [{"Id": "0", "Prefab": "look.prefab"}, {"Id": "1", "Prefab": "look.prefab"}, {"Id": "2", "Prefab": "look.prefab"}]},
    {"Id": 1, "Name": "sofa", "Booster": "booster_coins", "Number": 150, "Group": 1, "Prepose": "",
     "Themes": [{"Id": "0", "Prefab": "look.prefab"}, {"Id": "1", "Prefab": "look.prefab"}, {"Id": "2", "Prefab": "look.prefab"}]}]})";

// A placement is a Material node named by its id, with an icon child that carries the anchor.
std::string Placement(const std::string& id) {
    return PrefabNode(id, "Material", "", PrefabNode("icon", "", R"({"type": "ContextMenuAnchor", "enabled": true, "fields": {}})"));
}

class ContextMenuTest : public testing::MetaTest {
protected:
    void SetUp() override {
        MetaTest::SetUp();
        runner_ = std::make_unique<engine::TweenRunner>(world_->world());
        // The player starts with 100 coins, enough for the free placement 10 but not for placement
        // 1 at 150.
        LoadBundle("config.assetbundle", {{"boosterhelper.asset", R"({"Configs": [{"booster": "booster_coins", "number": 100}]})"}});
        const std::string detail =
            PrefabNode("RoomDetail", "", R"({"type": "RoomSprite", "enabled": true, "fields": {}})", Placement("10") + "," + Placement("1"));
        LoadBundle("coffee_shop.assetbundle",
                   {{"materialsconfig.asset", kRoom},
                    {"roomdetail.prefab", detail},
                    {"look.prefab", PrefabNode("look", "", R"({"type": "CommoditySprite", "enabled": true, "fields": {}})")}});
        PrefabSource::Install([this](const std::string& name, engine::Transform* parent) -> engine::GameObject* {
            // Only the menu item template is answered. A null result for other names tells that
            // this source has nothing for them.
            if (name != ContextMenuItem::kTemplate) return nullptr;
            engine::GameObject& go = world_->world().CreateObject("item", parent);
            go.AddComponent<engine::ui::Button>();
            go.AddComponent<ContextMenuItem>();
            return &go;
        });
        BuildScreen();
    }
    void TearDown() override {
        // The installed source captures this fixture, so it is removed first.
        PrefabSource::Install(nullptr);
        KestovaHelper::flyBooster() = true;
        // The runner was built on the world, so it goes before the base class takes its own things
        // down.
        runner_.reset();
        MetaTest::TearDown();
    }
    // Walks a slash-separated path from root and creates each part that is not there yet. For
    // "Content/Unlock" it finds or makes Content, moves start past the slash, then does the same
    // for Unlock and returns it. Since existing parts are reused, the many paths below share one
    // Content node.
    engine::GameObject& At(engine::GameObject& root, const std::string& path) {
        engine::GameObject* at = &root;
        size_t start = 0;
        while (true) {
            const size_t slash = path.find('/', start);
            const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            engine::Transform* found = at->transform().Find(name);
            at = found ? &found->gameObject() : &world_->world().CreateObject(name, &at->transform());
            if (slash == std::string::npos) return *at;
            start = slash + 1;
        }
    }
    void BuildScreen() {
        engine::GameObject& root = world_->world().CreateObject("RoomScene");
        scene = &root.AddComponent<RoomScene>();
        auto& scroll = At(root, "BackgroundCanvas/Scroll View").AddComponent<engine::ui::ScrollRect>();
        scroll.viewport = engine::Handle<engine::ui::RectTransform>(
            At(root, "BackgroundCanvas/Scroll View/Viewport").AddComponent<engine::ui::RectTransform>());
        engine::GameObject& menu = At(root, "FrontCanvas/Background/ContextMenu");
        menu.AddComponent<engine::ui::Button>();
        At(root, "FrontCanvas/Background/ContextMenu/Content/Switch/Save").AddComponent<engine::ui::Button>();
        At(root, "FrontCanvas/Background/ContextMenu/Content/Switch/Cancel").AddComponent<engine::ui::Button>();
        At(root, "FrontCanvas/Background/ContextMenu/Content/Switch/Items");
        At(root, "FrontCanvas/Background/ContextMenu/Content/Unlock").AddComponent<engine::ui::Button>();
        At(root, "FrontCanvas/Background/ContextMenu/Content/Unlock/Title").AddComponent<engine::ui::Text>();
        At(root, "FrontCanvas/Background/ContextMenu/Content/Unlock/Price").AddComponent<engine::ui::Text>();
        At(root, "FrontCanvas/Background/ContextMenu/Content/Unlock/CoinPosition");
        // The menu component is added once its buttons, labels and Items node exist, and the scene
        // starts after that.
        contextMenu = &menu.AddComponent<ContextMenu>();
        scene->OnStart();
        Run(0.1);
    }
    // Time passes in steps of a sixtieth of a second. The tests wait 0.6 seconds for the menu to
    // open or close.
    void Run(double seconds) { world_->RunSeconds(seconds, 1.0f / 60.0f); }
    void Tap(const std::string& path) {
        engine::ui::Button* b = scene->transform().Find(path)->gameObject().GetComponent<engine::ui::Button>();
        b->onClick().Invoke();
    }
    int64_t Coins() { return BoosterHelper::Inventory()->GetBoosterNumber("booster_coins"); }
    // Reads the stored file, not the data in memory, so a theme that was set but not saved does
    // not count. The result is empty if any level on the way is absent.
    std::string SavedOnDisk(const std::string& placement) {
        auto disk = OnDisk();
        if (!disk.contains("theme") || !disk["theme"].contains("coffee_shop")) return "";
        return disk["theme"]["coffee_shop"].value(placement, "");
    }

    std::unique_ptr<engine::TweenRunner> runner_;
    RoomScene* scene = nullptr;
    ContextMenu* contextMenu = nullptr;
};

TEST_F(ContextMenuTest, TheFreeFirstPlacementUnlocksWithoutTheSpendEffectAndOpensItsSwitch) {
    ASSERT_TRUE(scene->roomDetails());
    RoomScene::PopupUnlock("10");
    Run(0.6);
    ASSERT_TRUE(contextMenu->IsPopuped());
    EXPECT_TRUE(RoomScene::InEdit());
    contextMenu->Unlock();
    // Checked straight after Unlock, with no frame in between: the effect has to be on again and
    // the theme on disk by the time the call returns.
    EXPECT_TRUE(KestovaHelper::flyBooster());
    EXPECT_EQ(SavedOnDisk("10"), "1");
    Run(1.0);
    EXPECT_TRUE(contextMenu->IsPopuped());
    EXPECT_TRUE(contextMenu->showsSwitch());
    // The room lists three looks, but look 0 is the locked state and is not offered, which leaves
    // two items.
    EXPECT_EQ(ContextMenuItem::All().size(), 2u);
    EXPECT_EQ(Coins(), 100);
}

TEST_F(ContextMenuTest, ARefusedPaymentClosesTheOfferAndLeavesNothingSwitchedOff) {
    RoomScene::PopupUnlock("1");
    Run(0.6);
    // The price is 150 and the player has 100 coins, so the payment is refused.
    contextMenu->Unlock();
    Run(1.0);
    EXPECT_FALSE(contextMenu->IsPopuped());
    EXPECT_FALSE(RoomScene::InEdit());
    EXPECT_TRUE(KestovaHelper::flyBooster());
    // Whatever the menu held back for the offer has to be given back after a refusal, raycasters
    // and the unlock button included, or the screen would stay without input.
    EXPECT_TRUE(scene->heldRaycasters().empty());
    EXPECT_EQ(SavedOnDisk("1"), "");
    EXPECT_EQ(Coins(), 100);
    EXPECT_TRUE(contextMenu->unlockButton()->interactable());
}

TEST_F(ContextMenuTest, AnUnlockReachesTheSavedGameEvenWhenItsThemesWereBroken) {
    // The three values are wrong at different depths: the whole theme entry is a number, the
    // room's entry is a string, or the room's entry is an array. Unlock has to replace them with
    // an object before it can store placement 10.
    for (const char* broken : {R"(5)", R"({"coffee_shop": "x"})", R"({"coffee_shop": [1, 2]})"}) {
        SCOPED_TRACE(broken);
        data().SetValue("theme", testing::ParseJson(broken));
        RoomScene::PopupUnlock("10");
        Run(0.6);
        contextMenu->Unlock();
        EXPECT_EQ(SavedOnDisk("10"), "1");
        Run(1.0);
        // The successful unlock leaves the switch open, so it is cancelled and given time to close
        // before the next round opens the offer again.
        contextMenu->Cancel();
        Run(0.6);
    }
}

TEST_F(ContextMenuTest, ARefusedPaymentForTheFirstPlacementPutsTheSpendEffectBack) {
    // The room was already built in SetUp, so replacing the bundle changes only the config, which
    // now asks 500 coins for placement 10.
    LoaderHelper::Get().UnloadAsset("coffee_shop.assetbundle", true);
    LoadBundle("coffee_shop.assetbundle", {{"materialsconfig.asset", R"({"Configs": [
        {"Id": 10, "Booster": "booster_coins", "Number": 500, "Themes": [{"Id": "0"}, {"Id": "1"}]}]})"}});
    RoomScene::PopupUnlock("10");
    Run(0.6);
    contextMenu->Unlock();
    // No frame runs after Unlock, so the effect must be back on when the refused call returns.
    EXPECT_TRUE(KestovaHelper::flyBooster());
    EXPECT_EQ(SavedOnDisk("10"), "");
    EXPECT_EQ(Coins(), 100);
}

TEST_F(ContextMenuTest, SaveWritesTheChosenLookToDiskAndCancelRestoresTheSavedOne) {
    data().SetGroup2Value("theme", "coffee_shop", "10", "1");
    RoomScene::StartEdit("10");
    Run(0.6);
    auto items = ContextMenuItem::All();
    ASSERT_EQ(items.size(), 2u);
    // Item 0 stands for look 1, the saved one, because look 0 is not listed. Tapping item 1
    // therefore chooses look 2, which Save then writes.
    EXPECT_TRUE(items[0]->selected());
    items[1]->Tap();
    EXPECT_EQ(ContextMenuItem::SelectedItem(), items[1]);
    contextMenu->Save();
    EXPECT_EQ(SavedOnDisk("10"), "2");
    Run(0.6);
    EXPECT_FALSE(RoomScene::InEdit());

    // A saved look the switch does not list: Cancel rebuilds from the saved game.
    data().SetGroup2Value("theme", "coffee_shop", "10", "7");
    RoomScene::StartEdit("10");
    Run(0.6);
    ASSERT_EQ(ContextMenuItem::All().size(), 2u);
    ContextMenuItem::All()[1]->Tap();
    contextMenu->Cancel();
    // Tapping an item is only a preview: the saved 7 must survive both the tap and the cancel,
    // although no item stands for it.
    EXPECT_EQ(data().GetGroup2Value("theme", "coffee_shop", "10", Json()), "7");
    Run(0.6);
    EXPECT_FALSE(contextMenu->IsPopuped());
}

TEST_F(ContextMenuTest, TheBackKeyIsTakenOnlyWhileEditing) {
    EXPECT_FALSE(scene->EscHandler());
    RoomScene::StartEdit("10");
    // The key is already taken in the frame the edit starts, before the menu has had time to open.
    // The second press, 0.6 seconds later, is taken as well, and the menu is closed after that.
    EXPECT_TRUE(scene->EscHandler());
    Run(0.6);
    EXPECT_TRUE(scene->EscHandler());
    Run(0.6);
    EXPECT_FALSE(contextMenu->IsPopuped());
    EXPECT_FALSE(RoomScene::InEdit());
}

}  // namespace
}  // namespace kestova
