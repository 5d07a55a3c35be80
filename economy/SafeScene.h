// The piggy bank: its popup with the seven-day countdown and the purchase of its content, and the fill
// animation after a won level.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "economy/PurchasingData.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Routine.h"
#include "ui/SoundScene.h"

namespace engine::ui {
class Text;
}

namespace kestova {

class SafeScene : public SoundScene {
public:
    static constexpr const char* kPrefab = "Scenes/SafeScene.prefab";

    // `show` false: the normal form; true: the form that introduces a new bank.
    void OnStart(bool show);
    bool PurchasingCompleted(const std::string& transactionID, const PurchasingItem& purchasingItem);
    // The progress bar's fill for an amount of a tier.
    static float Progress(int64_t amount, int32_t middle, int32_t full);

protected:
    void OnDestroy() override;

private:
    bool joined_ = false;
};

class SafeAnimationScene : public BaseScene {
public:
    static constexpr const char* kPrefab = "Scenes/SafeAnimationScene";

    void OnStart(int64_t old_Number, int64_t new_Number, std::function<void()> then);
    void PlaySound();
    engine::Routine UpdateNumberLabel(engine::Handle<engine::ui::Text> label, int64_t old_Number, int64_t new_Number);
    // What the label shows for an amount: "ui_full" once full, else grouped digits.
    static std::string Shown(int64_t number);
};

namespace KestovaHelper3 {

// The room-entry step: introduces the bank, or shows a full one once a day; true when it opened.
bool ShowSafeScene(bool isTransition);
// After a won level: the money goes into an active bank (up to its capacity) and the fill plays before
// `then`; without an active bank `then` runs at once.
void FillSafe(int64_t moneyWon, std::function<void()> then);
// Refreshes every bank button.
void UpdateSafeUI();

}  // namespace KestovaHelper3

KESTOVA_DECLARE_COMPONENT(SafeScene);
KESTOVA_DECLARE_COMPONENT(SafeAnimationScene);

}  // namespace kestova
