/*
 * Runs the piggy bank: FillSafe adds won money to the saved amount and plays the counting
 * animation, and ShowSafeScene decides whether the bank's screen opens. That screen has two forms,
 * an announcement with an OK button and an offer with a buy button, chosen by the flag given to
 * OnStart. While open it is registered as a purchase handler, and a completed bank purchase
 * empties the bank, moves its index on and grants the package. The amount, index, enable flag and
 * countdown share one group of the saved game, which ties these steps together.
 */
#include "economy/SafeScene.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "board/model/ParticleSystemHelper.h"
#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/PackageString.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SaveUpload.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/AudioHelper.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/NormalExtensions.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "framework/backend/ServerHelper.h"
#include "ui/LayerHelper.h"
#include "ui/PurchaseWidgets.h"
#include "ui/SafeRules.h"
#include "ui/UIRemainLabel.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

// Insert and Remove must be given the same name, together with the same owner.
constexpr const char* kHandler = "SafeScene::PurchasingCompleted";
constexpr const char* kBg = "Canvas/CommonPopup/bg/";
constexpr const char* kFullToday = "___SafeFull";

std::string Text(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

void SetText(engine::Transform& root, const std::string& path, const std::string& value) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(value);
}

engine::Clock& Clock() { return engine::World::Current()->clock(); }

SafeScene* OpenSafe(bool show) {
    auto* scene = MySceneManager::GetDefault().Popup<SafeScene>(SafeScene::kPrefab, &SceneEffects::ScaleFadeInEffect);
    // Popup only creates the screen; OnStart fills it and registers its purchase handler, so each
    // opening has to call it. True gives the announcement, false the offer.
    if (scene) scene->OnStart(show);
    return scene;
}

}  // namespace

float SafeScene::Progress(int64_t amount, int32_t middle, int32_t full) {
    // Tested first, so a full bank shows a full bar whatever the middle mark is.
    if (amount >= full) return 1.0f;
    if (amount < middle) return 0.15f + (0.427f - 0.15f) * (middle > 0 ? float(amount) / float(middle) : 0.0f);
    // The span is zero or less when the marks coincide or are swapped; the test below then avoids
    // the division.
    const float span = float(full - middle);
    return 0.57f + (0.85f - 0.57f) * (span > 0 ? float(amount - middle) / span : 0.0f);
}

void SafeScene::OnStart(bool show) {
    engine::Handle<SafeScene> me(this);
    // The handler answers false once the screen is gone or when the package is not the bank's,
    // which leaves the purchase to the other handlers.
    TamberPurchasingHelper::Get().Insert({this, kHandler, [me](const std::string& t, const PurchasingItem& item) {
                                              return me && me->PurchasingCompleted(t, item);
                                          }});
    // Tells OnDestroy that there is a handler to remove; a screen destroyed before OnStart has
    // none.
    joined_ = true;
    engine::Transform& root = transform();
    const std::string bg = kBg;
    const SafeItemConfig tier = KestovaHelper2::SafeTier();
    const int64_t amount = KestovaHelper2::SafeAmount();

    auto& data = GameDataHelper::Get();
    const engine::DateTime now = ServerHelper::Now();
    engine::DateTime end = SavedValue::ToDate(data.GetGroupValue(KestovaHelper2::kSafeGroup, "Ticks", Json()), Clock());
    engine::TimeSpan remaining = end - now;
    // An end that has been reached starts a new seven-day countdown from now, while one still
    // ahead keeps running across openings. This method does not call Save, so the new end is
    // written by a later one.
    if (remaining.ticks <= 0) {
        remaining = engine::TimeSpan::FromDays(7);
        data.SetGroupValue(KestovaHelper2::kSafeGroup, "Ticks", SavedValue::Date(now + remaining, Clock()));
    }
    UIRemainLabel* time = nullptr;
    if (TransformExtension::FindType(root, bg + "bg_time/time", time)) time->SetString(remaining, {});
    SetText(root, bg + "Cash/count", std::to_string(amount));
    engine::ui::Image* bar = nullptr;
    if (TransformExtension::FindType(root, bg + "progress/on", bar))
        bar->SetFillAmount(Progress(amount, tier.MiddleCoins, tier.FullCoins));
    engine::ui::Button* help = nullptr;
    if (TransformExtension::FindType(root, bg + "help_btn", help)) {
        engine::Handle<engine::ui::Button> h(help);
        help->onClick().AddListener(*this, [h] {
            if (h) LayerHelper::CreateMessage(h->transform(), "message_no_role_ui.prefab", Text("message_safe_help"), {}, {});
        });
    }
    engine::ui::Image* icon = nullptr;
    if (TransformExtension::FindType(root, bg + "icon", icon))
        if (auto sprite = FindUiSprite(amount < tier.MiddleCoins ? "safe_icon_empty.png"
                                       : amount < tier.FullCoins ? "safe_icon_collect.png"
                                                                 : "safe_icon_full.png")) {
            icon->SetSprite(sprite);
            icon->SetNativeSize();
        }
    engine::ui::Button* buy = nullptr;
    TransformExtension::FindType(root, bg + "buy_btn", buy);
    engine::ui::Button* close = nullptr;
    TransformExtension::FindType(root, bg + "Close", close);
    engine::Handle<SafeScene> self(this);
    // Shared by a button and the escape action; the handle makes a late call harmless after the
    // screen is destroyed.
    auto closeMe = [self] {
        if (self)
            MySceneManager::GetDefault().Close(self.get(), &SceneEffects::ScaleFadeOutEffect,
                                               &SceneEffects::ScaleFadeInEffect);
    };
    if (!show) {
        SetText(root, bg + "progress/point_2/Text", std::to_string(tier.MiddleCoins));
        SetText(root, bg + "progress/point_3/Text", std::to_string(tier.FullCoins));
        SetText(root, bg + "desc",
                amount < tier.MiddleCoins
                    ? LocalizationHelper::Format(Text("safe_desc_wait"), {std::to_string(tier.MiddleCoins)})
                : amount < tier.FullCoins ? Text("safe_desc_collect")
                                          : Text("safe_desc_full"));
        if (close) close->onClick().AddListener(*this, closeMe);
        if (buy) {
            // Buying opens at exactly the middle mark, before the bank is full; below it the
            // button is both disabled and grey.
            const bool open = amount >= tier.MiddleCoins;
            buy->SetInteractable(open);
            TransformExtension::SetGrayTransform(&buy->transform(), !open);
            // A template may already carry the price label component, so one is added only when
            // none is found.
            auto* price = buy->gameObject().GetComponent<PurchasingPriceUI>();
            if (!price) price = &buy->gameObject().AddComponent<PurchasingPriceUI>();
            price->OnStart(tier.id);
            // The amount read when the screen opened is written into the package string, so the
            // purchase grants the number shown here even if the saved one changes meanwhile.
            const PurchasingItem item{tier.id, KestovaHelper::PackageConfigToString(
                                                   {"safe", "", {{"booster_money", amount, 0}}})};
            buy->onClick().AddListener(*this, [item] { TamberPurchasingHelper::Get().OnPurchaseClicked(item); });
        }
        OnEscClick = closeMe;
    } else {
        SetText(root, bg + "buy_btn/Text", Text("btn_ok"));
        if (buy) {
            // The button keeps its place but serves as plain OK here, so listeners it already has
            // are dropped before the closing one is added.
            buy->onClick().RemoveAllListeners();
            buy->onClick().AddListener(*this, closeMe);
        }
        OnEscClick = closeMe;
        if (close) world().Destroy(close->gameObject());
        SetText(root, bg + "desc", Text("safe_desc_new"));
    }
}

bool SafeScene::PurchasingCompleted(const std::string& transactionID, const PurchasingItem& purchasingItem) {
    const BoosterPackageConfig package = KestovaHelper::GetPackageConfig(purchasingItem.package);
    // The title decides whose purchase this is. It is tested before anything is changed, so a
    // refused purchase leaves the ledger and the bank untouched for the next handler.
    if (package.title != "safe") return false;
    KestovaHelper::SavePurchasing(transactionID, purchasingItem);
    auto& data = GameDataHelper::Get();
    // Emptied and moved on before the grant, so the grant's save carries both.
    const int64_t index = KestovaHelper2::SafeSaved("Index");
    // A negative saved index counts as 0, so both -1 and 0 move on to 1.
    data.SetGroupValue(KestovaHelper2::kSafeGroup, "Index", std::max<int64_t>(index, 0) + 1);
    data.SetGroupValue(KestovaHelper2::kSafeGroup, "Number", 0);
    // The screen may be destroyed from here on, so the rest uses only locals and global helpers,
    // and the callback below captures nothing.
    MySceneManager::GetDefault().Close(this);
    KestovaHelper3::UpdateSafeUI();
    // The callback opens the bank again in its announcement form, now with the emptied amount.
    BoosterHelper::ShowBoosters(package, [] { OpenSafe(true); }, MySceneManager::kGray);
    data.Save();
    SaveUpload::Upload(false);
    return true;
}

void SafeScene::OnDestroy() {
    // The helper may already be gone when the screen is torn down, hence the question before Get.
    if (joined_ && TamberPurchasingHelper::Exists()) TamberPurchasingHelper::Get().Remove(this, kHandler);
    joined_ = false;
    SoundScene::OnDestroy();
}

std::string SafeAnimationScene::Shown(int64_t number) {
    return KestovaHelper2::IsSafeFull(number) ? Text("ui_full") : format::GroupedInteger(number);
}

void SafeAnimationScene::PlaySound() { AudioHelper::GetSound(world()).Play("get_booster_money.mp3"); }

// Everything is timed against the closing at 2.3 seconds: the sound plays at once and again after
// one second, and the pauses between number changes add up to at most about 1.5 seconds.
void SafeAnimationScene::OnStart(int64_t old_Number, int64_t new_Number, std::function<void()> then) {
    PlaySound();
    engine::Handle<SafeAnimationScene> self(this);
    DelayDo(engine::WaitForSeconds{1.0f}, [self] {
        if (self) self->PlaySound();
    });
    engine::ui::Text* label = nullptr;
    engine::ui::Canvas* canvas = nullptr;
    if (TransformExtension::FindType(transform(), "Canvas/Background/safe_background/label", label) &&
        TransformExtension::FindType(transform(), "Canvas/Background/safe_background", canvas)) {
        // Ten above the layer value given to the particle effect below.
        canvas->sortingOrder = GetLayer() + 20;
        StartRoutine(UpdateNumberLabel(engine::Handle<engine::ui::Text>(label), old_Number, new_Number));
    }
    if (auto* fx = ParticleSystemHelper::Instantiate("fx_Baoxianxaing_anim01.prefab", &transform(), GetLayer() + 10))
        fx->transform().SetLocalPosition({0.5f, 0.15f, 0});
    DelayDo(engine::WaitForSeconds{2.3f}, [self, then = std::move(then)] {
        if (!self) return;
        // The follow-up waits for the closed state, not just for the delay, so it starts after
        // this popup has finished closing.
        self->AddListener([then](const std::string& state, BaseScene*) {
            if (state == _Closed && then) then();
        });
        MySceneManager::GetBack().Close(self.get());
    });
}

engine::Routine SafeAnimationScene::UpdateNumberLabel(engine::Handle<engine::ui::Text> label, int64_t old_Number,
                                                      int64_t new_Number) {
    if (label) label->SetText(Shown(old_Number));
    // With nothing to count the old number stays; leaving here also keeps the pause below from
    // dividing by zero.
    if (new_Number <= old_Number) co_return;
    // A gain below 100 counts in ones: 50 gives 50 pauses of 0.03 seconds, 1.5 in all. Larger
    // gains take bigger steps and finish sooner: 250 gives steps of 3, so 84 pauses of 0.006,
    // about 0.5 seconds.
    const int64_t step = (new_Number - old_Number) / 100 + 1;
    const float pause = 1.5f / float(new_Number - old_Number);
    int64_t value = old_Number;
    while (value < new_Number) {
        // The last step is cut to the target: counting from 0 to 250 by threes would otherwise end
        // at 252.
        value = std::min(value + step, new_Number);
        if (label) label->SetText(Shown(value));
        co_await engine::WaitForSeconds{pause};
    }
}

namespace KestovaHelper3 {

bool ShowSafeScene(bool isTransition) {
    const auto config = SafeConfig::GetDefault();
    if (!config || config->Configs.empty()) {
        engine::LogError("SafeConfig has no tiers; the piggy bank stays off");
        return false;
    }
    if (KestovaHelper2::GetLastPlayLevel() < NormalConfig::GetPlatformOrDefault()->SafeLevel) return false;
    auto& data = GameDataHelper::Get();
    // A full bank is offered on a transition once, until the daily flag is cleared. This comes
    // before the enabled test below, which would otherwise end the call for a bank already in use.
    if (KestovaHelper2::IsSafeFull() && isTransition &&
        !SavedValue::ToBool(data.GetGroupValue("daily", kFullToday, Json(false)))) {
        // Marked and saved before the screen opens, so the day's offer counts as made even if the
        // popup cannot be created.
        data.SetGroupValue("daily", kFullToday, true);
        data.Save();
        return OpenSafe(false) != nullptr;
    }
    // From here on the call serves only the first start: it enables the bank, saves that and shows
    // the announcement.
    if (KestovaHelper2::SafeEnabled()) return false;
    data.SetGroupValue(KestovaHelper2::kSafeGroup, "Enable", true);
    data.Save();
    const bool opened = OpenSafe(true) != nullptr;
    // Refreshed after the flag is set, so the buttons can see the bank as enabled.
    UpdateSafeUI();
    return opened;
}

void FillSafe(int64_t moneyWon, std::function<void()> then) {
    if (!KestovaHelper2::SafeEnabled()) {
        // The caller's next step must not depend on the bank, so it runs directly when the bank is
        // off or, further down, when the animation cannot be shown.
        if (then) then();
        return;
    }
    auto& data = GameDataHelper::Get();
    const int64_t old = KestovaHelper2::SafeSaved("Number");
    // Money beyond the full mark is not kept: 1950 plus 100 with a mark of 2000 stores 2000. A
    // negative saved number counts as 0.
    const int64_t updated = std::min<int64_t>(KestovaHelper2::SafeFullCoins(), std::max<int64_t>(old, 0) + moneyWon);
    data.SetGroupValue(KestovaHelper2::kSafeGroup, "Number", updated);
    // Saved before the animation, so quitting while it plays does not lose the money.
    data.Save();
    auto* scene = MySceneManager::GetBack().Popup<SafeAnimationScene>(SafeAnimationScene::kPrefab,
                                                                     &SceneEffects::ScaleFadeInEffect);
    if (!scene) {
        if (then) then();
        return;
    }
    scene->OnStart(old, updated, std::move(then));
}

void UpdateSafeUI() {
    // Without a current world there are no buttons to refresh, and the call does nothing.
    if (engine::World* world = engine::World::Current())
        for (auto* button : world->FindAll<SafeButtonUI>(true)) button->UpdateUI();
}

}  // namespace KestovaHelper3

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SafeScene, Field("UICanvas", &SafeScene::UICanvas),
                         Field("BackgroundCanvasUI", &SafeScene::BackgroundCanvasUI));
KESTOVA_DEFINE_COMPONENT(SafeAnimationScene, Field("UICanvas", &SafeAnimationScene::UICanvas),
                         Field("BackgroundCanvasUI", &SafeAnimationScene::BackgroundCanvasUI));

}  // namespace kestova
