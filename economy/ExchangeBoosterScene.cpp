/*
 * Takes a booster from stock or, when that fails, opens a popup that sells a configured number of
 * it for money. TryUseInnerBooster is the way in: a successful use runs the action at once,
 * otherwise OnStart hands the action, the caller's button and the offer to the popup. Buy asks for
 * the money, and Paid, run as the callback of that spending, adds the boosters, saves, and
 * schedules the change notice and the action before it closes the popup.
 */
#include "economy/ExchangeBoosterScene.h"

#include "economy/BoosterHelper.h"
#include "economy/SpendingFlows.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MySceneManager.h"
#include "framework/NormalExtensions.h"
#include "framework/SceneEffects.h"
#include "framework/TransformExtension.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

void SetText(engine::Transform& root, const std::string& path, const std::string& text) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(root, path, label)) label->SetText(text);
}

}  // namespace

// The result is a copy. A missing configuration and a booster without an entry both give none.
std::optional<ExchangeBoosterItem> ExchangeBoosterScene::FindExchange(const std::string& booster) {
    const auto config = ScriptConfig<ExchangeBoosterConfig>::GetDefault();
    if (!config) return std::nullopt;
    for (const auto& item : config->Exchanges)
        if (item.booster == booster) return item;
    return std::nullopt;
}

void ExchangeBoosterScene::OnStart(const std::string& booster, engine::ui::Button* button,
                                   std::function<void()> action) {
    _booster = booster;
    caller_ = engine::Handle<engine::ui::Button>(button);
    // A handle that reads as null cannot tell a button that was never given from one destroyed
    // since; this flag keeps the difference for Paid.
    hadCaller_ = button != nullptr;
    action_ = std::move(action);
    const auto found = FindExchange(booster);
    if (!found) {
        engine::LogError("No exchange is configured for \"" + booster + "\"");
        return;
    }
    // Buy charges and Paid grants from this same copy, so they match the count and price shown
    // below.
    exchange_ = *found;
    const auto table = LocalizationHelper::Get("NormalRegions");
    engine::Transform& root = transform();
    engine::ui::Image* icon = nullptr;
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/icon", icon))
        icon->SetSprite(FindUiSprite("icon_" + booster + ".png"));
    SetText(root, "Canvas/CommonPopup/bg/number", "x" + std::to_string(exchange_.number));
    SetText(root, "Canvas/CommonPopup/bg/exchange_btn/number", NormalExtensions::ToLongString(exchange_.moneys));
    SetText(root, "Canvas/CommonPopup/bg/message", table->GetString(booster + "_message"));
    SetText(root, "Canvas/CommonPopup/bg/title_bg/title", table->GetString(booster + "_title"));
    engine::ui::Button* buy = nullptr;
    // The listener is added only once an offer is found, so a popup without one has nothing to
    // buy.
    if (TransformExtension::FindType(root, "Canvas/CommonPopup/bg/exchange_btn", buy))
        buy->onClick().AddListener(*this, [this] { Buy(); });
}

void ExchangeBoosterScene::Buy() {
    // Two taps in one frame buy once.
    if (paid_) return;
    // Nothing is granted here: the boosters wait for Paid, which goes along as the callback.
    KestovaHelper::UseBooster("booster_money", [this] { Paid(); }, exchange_.moneys);
}

void ExchangeBoosterScene::Paid() {
    paid_ = true;
    // The caller's button stays off until resume turns it on again, so it cannot be pressed while
    // the action is still pending.
    if (caller_) caller_->SetInteractable(false);
    BoosterHelper::Inventory()->AppendBooser(_booster, exchange_.number);
    // The save comes before the timed steps, so the bought boosters do not depend on those steps
    // running.
    GameDataHelper::Get().Save();

    // The timed steps outlive this popup; a caller button gone by then takes its action with it.
    const std::string booster = _booster;
    auto caller = caller_;
    const bool hadCaller = hadCaller_;
    auto action = action_;
    auto changed = [booster] { BoosterHelper::onChanged.Invoke(booster, true); };
    auto resume = [caller, hadCaller, action] {
        // With no button given, the action simply runs; with a live button, the button is enabled
        // first; with a destroyed one, the action is dropped.
        if (hadCaller && !caller) return;
        if (caller) caller->SetInteractable(true);
        if (action) action();
    };
    // With tweens the notice comes after 0.5 s and the action after 1.15 s, 0.65 s later. Without
    // them both run at once, in the same order, before the popup closes.
    if (engine::TweenManager* tweens = engine::TweenRunner::For(world())) {
        tweens->DelayedCall(kChangedAfter, changed);
        tweens->DelayedCall(kActionAfter, resume);
    } else {
        changed();
        resume();
    }
    MySceneManager::GetDefault().Close(this, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

namespace KestovaHelper {

void TryUseInnerBooster(const std::string& booster, engine::ui::Button* button, std::function<void()> action,
                        int64_t number) {
    if (BoosterHelper::Inventory()->TryUseBooser(booster, number)) {
        if (action) action();
        return;
    }
    // Checked before the popup opens, because OnStart could fill in nothing without an offer. The
    // action does not run in this case.
    if (!ExchangeBoosterScene::FindExchange(booster)) {
        engine::LogError("No exchange is configured for \"" + booster + "\"; nothing is offered");
        return;
    }
    auto* scene = MySceneManager::GetDefault().Popup<ExchangeBoosterScene>(
        "Scenes/ExchangeBoosterScene.prefab", &SceneEffects::ScaleFadeInEffect,
        &SceneEffects::ScaleFadeOutEffect);
    if (!scene) return;
    scene->OnStart(booster, button, std::move(action));
}

}  // namespace KestovaHelper

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ExchangeBoosterScene);

}  // namespace kestova
