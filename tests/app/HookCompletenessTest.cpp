/*
 * Boots the whole game headless, then fails with a list of the hooks that are neither set nor
 * marked as empty on purpose. One helper gathers the hook rows of the separate modules into a
 * single list, and the test walks that list after start-up has had five seconds of game time.
 * Process-wide state is reset before the run and again after the game's objects are gone, since
 * singletons would otherwise carry hooks from one test into the next.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameWindow.h"
#include "clubs/ClubHooks.h"
#include "economy/CurrentLevel.h"
#include "economy/EconomyHooks.h"
#include "engine/assets/AssetBundles.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/input/InputSystem.h"
#include "engine/platform/Folders.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/tween/TweenRunner.h"
#include "framework/ConfigEnvironment.h"
#include "framework/HookList.h"
#include "framework/KeyValueStore.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonRegistry.h"
#include "level/LevelRoadHooks.h"
#include "meta/HomeScene.h"
#include "meta/MetaHooks.h"
#include "meta/MyStoryHelper.h"
#include "meta/RoomEntryChain.h"
#include "meta/RoomScene.h"
#include "social/inbox/InboxClubHooks.h"
#include "social/inbox/InboxHooks.h"
#include "social/players/StartUpHooks.h"
#include "tests/support/HeadlessWorld.h"
#include "tests/support/TempFolder.h"
#include "ui/EventButtons.h"
#include "ui/InventoryHooks.h"
#include "ui/PopupStarts.h"
#include "ui/PurchaseHooks.h"

namespace kestova::app {
namespace {

// Reads the hooks as they stand at the call, so it has to run after start-up and while the game
// root is still alive. A new hook holder is checked only once it is added here.
HookStates EveryHook() {
    HookStates all;
    auto add = [&all](const HookStates& rows) { all.insert(all.end(), rows.begin(), rows.end()); };
    add(ConfigEnvironment::Get().Members());
    add(EconomyHooks::Get().Members());
    add(ClubScoreHooks::Get().Members());
    add(LevelRoadHooks::Get().Members());
    add(MetaHooks::Get().Members());
    add(RoomEntryHooks::Get().Members());
    add(HomeScene::Hooks().Members());
    // This row is built by hand from the one field, so another hook on MyStoryHelper would need
    // its own row here.
    add({HookRow("MyStoryHelper", "playerName", MyStoryHelper::Get().playerName)});
    add(StartUpHooks::Get().Members());
    add(InboxClubHooks::Get().Members());
    add(InboxHooks::Get().Members());
    add(ClubHooks::Get().Members());
    add(InventoryHooks::Get().Members());
    add(PopupHooks::Get().Members());
    add(EventButtonHooks::Get().Members());
    add(PurchaseHooks::Get().Members());
    return all;
}

// The game's own composition root on the shipped content, through its start-up: every hook is set, or
// says why it is left empty.
TEST(HookCompletenessTest, TheGameSetsEveryHook) {
    SingletonRegistry::ResetAll();
    engine::AssetBundles::ResetForTests();
    RoomScene::ResetForTests();
    PlayerPrefsHelper::SetStore(std::make_unique<MemoryKeyValueStore>());
    TempFolder data;
    // The path must be in place before the root is built. The folder is declared outside the block
    // below, so it outlives the game that uses it.
    engine::Folders::Instance().SetPersistentDataPath(data.path());
    {
        // Locals are destroyed in reverse order: the root goes first and the world last, after the
        // systems that were built on it.
        testing::HeadlessWorld hw(3);
        engine::InputSystem input(hw.world());
        engine::RenderSystem render(hw.world(), std::make_unique<engine::NullBackend>(kGameWindow));
        engine::TweenRunner tweens(hw.world());
        GameRoot root(hw.world(), render, {});
        ASSERT_EQ(root.status(), 0);
        hw.world().RaiseStart();
        hw.RunSeconds(5);
        // Names are collected instead of asserted one by one, so a single failure shows every
        // missing hook.
        std::string unset;
        for (const HookState& hook : EveryHook())
            if (!hook.set && hook.emptyOnPurpose.empty()) unset += "\n  " + hook.name;
        EXPECT_TRUE(unset.empty()) << "hooks left unset by the game:" << unset;
        // Quit is raised while the root and its systems still exist to respond to it.
        hw.world().RaiseQuit();
    }
    engine::Folders::ResetForTests();
    SingletonRegistry::ResetAll();
    engine::AssetBundles::ResetForTests();
    RoomScene::ResetForTests();
    engine::ComponentRegistry::Default().SetAssetResolver(nullptr);
    PrefabSource::Install(nullptr);
}

}  // namespace
}  // namespace kestova::app
