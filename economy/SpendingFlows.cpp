/*
 * Spends boosters and lives and runs the caller's action once the spending has succeeded. The
 * booster functions ask the inventory first and turn to Shortage when it refuses, while UseLife
 * opens the lives popup instead. After a failed spend the booster functions drop the action: the
 * player has to start it again. The second part locks buttons for boosters whose level has not
 * been reached.
 */
#include "economy/SpendingFlows.h"

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/EconomyHooks.h"
#include "economy/SaleOffers.h"
#include "economy/ServerHeartHelper.h"
#include "economy/StoreScene.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/KestovaHelper2.h"

namespace kestova::KestovaHelper {

namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;

void PlaySound(const std::string& name) { AudioHelper::GetSound(*engine::World::Current()).Play(name); }

// Only these two boosters have an answer to a shortage; for others nothing is shown. The store
// gets a local sale as its closing action, so the sale is offered after the store and not on top
// of it.
void Shortage(const std::string& booster) {
    if (booster == "booster_coins") {
        if (!MySceneManager::GetDefault().Popup<BaseScene>("Scenes/PlayLevelTipsScene.prefab", kScaleIn))
            engine::LogWarning("No play-levels tip to show for a shortage of coins");
    } else if (booster == "booster_money") {
        ShowStore("booster_money", [] { KestovaHelper3::OpenLocalSale(std::function<void()>{}); });
    }
}

}  // namespace

// Returns a reference, so assigning to the result changes the shared setting.
bool& flyBooster() {
    return EconomyHooks::Get().flyBooster;
}

bool UseBooster(const std::string& booster, std::function<void()> action, int64_t number) {
    if (!BoosterHelper::Inventory()->UseBooser(booster, number)) {
        Shortage(booster);
        return false;
    }
    // The file name is built from the booster, so "booster_coins" plays "use_booster_coins.wav".
    PlaySound("use_" + booster + ".wav");
    if (action) action();
    return true;
}

// The booster is taken before the effect starts, and the action waits until the effect has ended.
bool UseBooster(const std::string& booster, engine::Vec3 worldPosition, std::function<void()> action,
                int64_t number) {
    if (!BoosterHelper::Inventory()->UseBooser(booster, number)) {
        Shortage(booster);
        return false;
    }
    // With nothing to fly, or with flying switched off, the action runs at once and input is not
    // held.
    if (number <= 0 || !flyBooster()) {
        if (action) action();
        return true;
    }
    std::string key;
    // Fills `key`, which the callback needs to release input again. The effect must therefore call
    // back, or input stays busy.
    KestovaHelper2::AppendInputBusy(key);
    BoosterHelper::ShowUseBoosterEffect({booster, number, 0}, worldPosition, [key, action = std::move(action)] {
        KestovaHelper2::DeleteInputBusy(key);
        if (action) action();
    });
    return true;
}

void TryUseBooster(const std::string& booster, std::function<void()> action, int64_t number) {
    if (BoosterHelper::Inventory()->TryUseBooser(booster, number)) {
        if (action) action();
        return;
    }
    Shortage(booster);
}

// Runs the action at once if a life was there; otherwise the popup receives it and runs it after
// lives were bought. If the popup cannot open, the action is dropped.
void UseLife(std::function<void()> action, int64_t number) {
    if (ServerHeartHelper::Get().Use()) {
        if (action) action();
        return;
    }
    auto* popup = MySceneManager::GetDefault().Popup<BaseScene>("Scenes/HeartTipScene", kScaleIn, kScaleOut);
    if (!popup) return;
    // Bought lives are spent like any other, so the regeneration anchor is brought up to date first.
    auto bought = [action = std::move(action), number] {
        ServerHeartHelper::Get().UpdateNumber();
        // The action depends on this second spend too: if the purchase left too few lives, it does
        // not run.
        if (BoosterHelper::Inventory()->UseBooser(ServerHeartHelper::kLife, number) && action) action();
    };
    if (auto& start = EconomyHooks::Get().startHeartTip)
        start(*popup, std::move(bought));
    else
        engine::LogWarning("The lives popup has no start yet");
}

void ShowStore(const std::string& booster, std::function<void()> onClose) {
    auto* store = MySceneManager::GetDefault().Popup<StoreScene>(
        StoreScene::kPrefab, &SceneEffects::CustomizeOpenEffect, &SceneEffects::ScaleFadeOutEffect);
    // `onClose` does not run when there is no store, so callers cannot count on it.
    if (!store) {
        engine::LogWarning("No store; \"" + booster + "\" is not offered");
        return;
    }
    store->OnStart(booster, std::move(onClose));
}

}  // namespace kestova::KestovaHelper

namespace kestova::KestovaHelper2 {

void AppendBoosterLock(engine::ui::Button& button, const std::string& booster) {
    AppendBoosterLock(button, booster, GetLastPlayLevel());
}

// The level itself already unlocks: for level 12, a player at 11 gets the lock and one at 12 does
// not. Nothing here undoes a lock, so the button has to be built anew once the level is reached.
void AppendBoosterLock(engine::ui::Button& button, const std::string& booster, int playedLevel) {
    const int level = BoosterHelper::Inventory()->GetLevel(booster);
    if (playedLevel >= level) return;
    engine::Transform& root = button.transform();
    // Has to come before the lock is created, which becomes a child of the same button and would
    // be removed as well. Greying also comes first, so it is applied before the lock is there.
    TransformExtension::DestroyChild(root);
    button.SetInteractable(false);
    TransformExtension::SetGrayTransform(&root, true);
    engine::GameObject* lock = PrefabSource::Create("booster_lock_ui.prefab", &root);
    // Without the prefab the button still stays greyed and disabled, only without the level text.
    if (!lock) return;
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(lock->transform(), "label", label))
        label->SetText(LocalizationHelper::Format(
            LocalizationHelper::Get("NormalRegions")->GetString("ui_booster_lock"), {std::to_string(level)}));
}

}  // namespace kestova::KestovaHelper2
