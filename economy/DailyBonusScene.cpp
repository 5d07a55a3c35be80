/*
 * Shows the seven-day bonus popup and pays out the offered day once. ShowDailyBonus asks
 * OfferedDay for the day, opens the popup and hands the day to OnStart, which fills the slots and
 * connects the buttons. Claim then copies the package, doubles it if the saved flag says so,
 * records the claim and starts the grant. The ladder position and date it records are what the
 * daily bonus rules read to find the next day.
 */
#include "economy/DailyBonusScene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/DailyBonus.h"
#include "engine/core/GameObject.h"
#include "engine/core/JoinText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ServerHelper.h"
#include "ui/BoosterNumberUI.h"
#include "ui/KestovaHelper2.h"
#include "ui/LayerHelper.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

std::string Text(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

// Days 1 to 6 share one container; day 7 sits in its own.
std::string SlotPath(int day) {
    return day < 7 ? "Canvas/CommonPopup/bg/bonus/day 1-6/" + std::to_string(day) : "Canvas/CommonPopup/bg/bonus/day 7/7";
}

void SetActive(engine::Transform& slot, const char* child, bool active) {
    if (auto* t = TransformExtension::FindPath(slot, child)) t->gameObject().SetActive(active);
}

}  // namespace

void DailyBonusScene::Awake() {
    SoundScene::Awake();
}

// Call once per popup, as each call adds the listeners and the effect again.
void DailyBonusScene::OnStart(int daily) {
    // The upper bound below is kept at 1 or more, because std::clamp needs it to be no lower than
    // the lower one. With 5 packages, a day of 7 becomes 5; with none, the day is 1 and Claim does
    // nothing.
    const auto& packages = KestovaHelper3::DailyPackages();
    // Fewer than seven packages: the offered day stays within them.
    daily_ = std::clamp(daily, 1, std::max(1, std::min(7, int(packages.size()))));
    engine::Transform& root = transform();
    engine::ui::Button* claim = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/buy_btn", claim))
        claim->onClick().AddListener(*this, [this] { Claim(); });
    for (int d = 1; d <= 7; ++d) {
        engine::Transform* slot = TransformExtension::FindPath(root, SlotPath(d));
        if (!slot) continue;
        // A slot beyond the configured packages still gets its day label, but no icon and an empty
        // item list.
        const bool has = d <= int(packages.size());
        const BoosterPackageConfig package = has ? packages[size_t(d - 1)] : BoosterPackageConfig{};
        engine::ui::Text* day = nullptr;
        if (TransformExtension::FindType(*slot, "day", day))
            day->SetText(LocalizationHelper::Format(Text("ui_day"), {std::to_string(d)}));
        // Days before the offered one show as collected, and only the offered day shows its
        // number.
        SetActive(*slot, "getted", d < daily_);
        SetActive(*slot, "number", d == daily_);
        if (d == daily_) {
            if (d == 7)
                KestovaHelper2::CreateEffect(*slot, "fx_tanchuang.prefab", 0.4f, {0, -25, 0});
            else
                KestovaHelper2::CreateEffect(*slot, "fx_tanchuang.prefab", 0.2f, {0, -17, 0});
        }
        engine::ui::Image* icon = nullptr;
        if (TransformExtension::FindType(*slot, "icon", icon)) {
            // The package's own icon wins; without one, the first booster's picture stands for the
            // whole package.
            if (!package.icon.empty()) {
                icon->SetSprite(FindUiSprite(package.icon));
            } else if (!package.boosters.empty()) {
                icon->SetSprite(FindUiSprite("icon_" + package.boosters.front().booster + ".png"));
                if (d == daily_)
                    if (auto* parent = icon->transform().parent())
                        if (auto* number = parent->gameObject().GetComponent<BoosterNumberUI>())
                            number->ReceiveMessage(package.boosters.front());
            }
        }
        if (auto* button = slot->gameObject().GetComponent<engine::ui::Button>()) {
            // The listener holds a handle rather than a pointer, so a press after the slot is gone
            // does nothing. The items are copied in, so they do not depend on the configuration
            // record.
            engine::Handle<engine::GameObject> at(&slot->gameObject());
            button->onClick().AddListener(*this, [at, items = package.boosters] {
                if (at) LayerHelper::CreateBoosters(at->transform(), items);
            });
        }
    }
}

// The position stored is the day modulo the number of packages. With 7 packages, day 3 stores 3,
// so day 4 comes next, and day 7 stores 0, which starts the ladder over.
void DailyBonusScene::Claim() {
    const auto& packages = KestovaHelper3::DailyPackages();
    // The flag stops a second press from paying again while the popup closes. The empty check
    // protects the index below.
    if (claimed_ || packages.empty()) return;
    claimed_ = true;
    // A copy, since the doubling below must not change the shared configuration.
    BoosterPackageConfig package = packages[size_t(daily_ - 1)];
    auto& data = GameDataHelper::Get();
    if (SavedValue::ToBool(data.GetValue("daily_bonus_reward", false))) {
        for (auto& item : package.boosters) {
            // Adding an amount to itself doubles it: 2 pieces become 4, and 15 minutes become 30.
            item.number = BoosterHelper::SaturatingAdd(item.number, item.number);
            item.minute = BoosterHelper::SaturatingAdd(item.minute, item.minute);
        }
        // Cleared with the claim, so one flag doubles one bonus only.
        data.SetValue("daily_bonus_reward", false);
        MemoryStringExtensions::showAsToast(Text("watch_video_double_reward_message"));
    }
    // The claim's mark goes into the grant's own save: a kill cannot grant twice or lose the grant.
    data.SetGroupValue(KestovaHelper3::kRowdayGroup, "Rowday", daily_ % int(packages.size()));
    // Only the date is stored, so the next bonus is due on the next calendar day rather than 24
    // hours later: a claim at 23:50 is followed by a new offer after midnight.
    data.SetGroupValue(KestovaHelper3::kRowdayGroup, "LastPlayTicks",
                       SavedValue::Date(ServerHelper::Now().Date(), world().clock()));
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
    // Comes after the marks are set, because the grant's save is what carries them to disk. The
    // package is a local copy, so it does not depend on the popup just closed.
    BoosterHelper::ShowBoostersEffect(package, nullptr, true);
}

namespace KestovaHelper3 {

bool ShowDailyBonus() {
    const int day = OfferedDay();
    if (day == 0) return false;
    auto* scene = MySceneManager::GetDefault().Popup<DailyBonusScene>(kDailyBonusScene,
                                                                      &SceneEffects::ScaleFadeInEffect);
    // Nothing has been recorded yet, so a failed opening leaves the day's bonus due.
    if (!scene) {
        engine::LogError(engine::JoinText("Daily bonus: the template ", kDailyBonusScene, " is missing"));
        return false;
    }
    scene->OnStart(day);
    return true;
}

}  // namespace KestovaHelper3

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(DailyBonusScene);

}  // namespace kestova
