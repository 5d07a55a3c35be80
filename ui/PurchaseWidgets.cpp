/*
 * Fills store cards, sale cards and the safe and sale buttons by finding children by name and
 * writing in what the configs, the safe rules and PurchaseHooks supply. A child the template lacks
 * is skipped. Cards are set up through OnStart with a config, while the safe and sale buttons
 * refresh through UpdateUI, which can run repeatedly and hides the button when there is nothing to
 * offer. Click handlers read their hook at the press, not when they are wired, so a hook replaced
 * in between is respected.
 */
#include "ui/PurchaseWidgets.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/LocalizationHelper.h"
#include "framework/TransformExtension.h"
#include "ui/BoosterNumberUI.h"
#include "ui/PurchaseHooks.h"
#include "ui/SafeRules.h"
#include "ui/UIRemainLabel.h"
#include "ui/UiSprite.h"

namespace kestova {

namespace {

std::string Text(const std::string& key) { return LocalizationHelper::Get("NormalRegions")->GetString(key); }

// An unknown sprite leaves the template's image and size as they were. The native size is set
// after the sprite because it is taken from the sprite being shown.
void ShowSprite(engine::Transform& root, const std::string& path, const std::string& sprite) {
    engine::ui::Image* image = nullptr;
    if (!TransformExtension::FindType(root, path, image)) return;
    if (auto found = FindUiSprite(sprite)) {
        image->SetSprite(found);
        image->SetNativeSize();
    }
}

engine::ui::Button* FirstButton(engine::Transform& root) {
    return root.gameObject().GetComponentInChildren<engine::ui::Button>();
}

}  // namespace

// Sends every item to every slot and does no matching here; what a slot does with each item is up
// to its ReceiveMessage.
void OfferItems(engine::Transform& root, const std::vector<BoosterConfig>& items) {
    for (auto* slot : root.gameObject().GetComponentsInChildren<BangdingBoosterNumberUI>(true))
        for (const auto& item : items) slot->ReceiveMessage(item);
}

void ShineEffect::Play() {
    // Counts the call even when there is no light or tween runner to show it.
    ++plays_;
    engine::Transform* light = transform().Find("shine");
    // Without a runner the light would be switched on with nothing to move it or switch it off
    // again.
    if (!light || !engine::TweenRunner::For(world())) return;
    light->gameObject().SetActive(true);
    light->SetLocalPosition({-200, 0, 0});
    // The light may be destroyed before the tween ends, so the completion handler checks a handle
    // instead of using the pointer.
    engine::Handle<engine::GameObject> lit(&light->gameObject());
    engine::LocalMoveX(*light, 200.0f, duration).OnComplete([lit] {
        if (lit) lit->SetActive(false);
    });
}

void PurchasingPriceUI::OnStart(const std::string& purchasingId) {
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(transform(), "Text", label))
        label->SetText(PurchaseHooks::Get().PriceString(purchasingId));
    // The label shows what is known now, and the method runs again through DelayDo until the store
    // reports ready. IsInited is also false while its hook is unset, so the retries go on until
    // one is supplied.
    if (!PurchaseHooks::Get().IsInited()) DelayDo([this, purchasingId] { OnStart(purchasingId); });
}

void PurchasingStoreUI::OnStart(const StoreItemConfig& config) {
    engine::Transform& root = transform();
    engine::ui::Button* buy = nullptr;
    if (TransformExtension::FindType(root, "buy_btn", buy)) {
        // A price component already in the template is reused, so the button does not end up with
        // two.
        auto* price = buy->gameObject().GetComponent<PurchasingPriceUI>();
        if (!price) price = &buy->gameObject().AddComponent<PurchasingPriceUI>();
        price->OnStart(config.PurchasingId);
        // The config is captured by value because the caller's object may be gone when the button
        // is pressed.
        buy->onClick().AddListener(
            *this, [config] { PurchaseHooks::Get().purchase(config.PurchasingId, config.Package); });
    }
    engine::ui::Text* title = nullptr;
    if (TransformExtension::FindType(root, "title", title)) title->SetText(Text(config.Package.title));
    if (!config.Package.icon.empty()) ShowSprite(root, "cash_eara/icon", config.Package.icon);
    OfferItems(root, config.Package.boosters);
    StartRoutine(Shine());
}

engine::Routine PurchasingStoreUI::Shine() {
    // OnStart may run before the card has been put in its place, so its position is read only at
    // the end of the frame.
    co_await engine::EndOfFrame{};
    engine::Transform* buy = transform().Find("buy_btn");
    ShineEffect* shine = buy ? buy->gameObject().GetComponent<ShineEffect>() : nullptr;
    if (!shine) co_return;
    engine::Vec3 at = transform().position();
    if (engine::Camera* camera = engine::Camera::main(world())) at = camera->WorldToScreenPoint(at);
    // The delay grows with x and shrinks with y, so neighbouring cards shine one after another as
    // a wave. At x = 500, y = 250 it is 0.6 - 0.1 = 0.5 s; zero or less plays at once. Without a
    // main camera the world position is used unconverted.
    const float wait = 0.0012f * at.x - 0.0004f * at.y;
    if (wait > 0) co_await engine::WaitForSeconds{wait};
    shine->duration = 0.8f;
    shine->Play();
}

void SafeButtonUI::UpdateUI() {
    if (!KestovaHelper2::SafeEnabled()) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    const SafeItemConfig tier = KestovaHelper2::SafeTier();
    // Read once, so the label, the icon and the effect all show the same amount.
    const int64_t amount = KestovaHelper2::SafeAmount();
    engine::ui::Text* label = nullptr;
    if (TransformExtension::FindType(transform(), "background/label", label))
        label->SetText(KestovaHelper2::IsSafeFull(amount) ? Text("ui_full") : std::to_string(amount));
    if (transform().Find("icon")) {
        // With MiddleCoins 100 and FullCoins 200, an amount of 99 shows the empty sprite, 100 to
        // 199 the collect one and 200 the full one. The effect turns on at 100 too, but is only
        // touched when the template has an icon.
        ShowSprite(transform(), "icon", amount < tier.MiddleCoins  ? "safe_button_empty.png"
                                        : amount < tier.FullCoins ? "safe_button_collect.png"
                                                                  : "safe_button_full.png");
        if (engine::Transform* fx = transform().Find("fx_tanchuang")) fx->gameObject().SetActive(amount >= tier.MiddleCoins);
    }
    if (auto* button = gameObject().GetComponent<engine::ui::Button>()) {
        // UpdateUI can run many times; without this each run would add another listener and one
        // press would open the scene repeatedly. It also drops listeners that other code put on
        // this button.
        button->onClick().RemoveAllListeners();
        button->onClick().AddListener(*this, [] {
            if (auto& show = PurchaseHooks::Get().showSafeScene) show();
        });
    }
}

void SaleButtonUI::UpdateUI() {
    auto& source = PurchaseHooks::Get();
    const engine::TimeSpan left = source.saleTimeLeft ? source.saleTimeLeft() : engine::TimeSpan{};
    if (left.ticks <= 0) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    UIRemainLabel* remain = nullptr;
    if (TransformExtension::FindType(transform(), "RemainLabel", remain)) {
        engine::Handle<SaleButtonUI> self(this);
        // The callback runs UpdateUI again, which asks for the time left afresh: another live sale
        // gives the label a new time, and none hides the button. The handle covers a button
        // destroyed in the meantime.
        remain->SetString(left, [self] {
            if (self) self->UpdateUI();
        });
    }
    if (auto* button = gameObject().GetComponent<engine::ui::Button>()) {
        button->onClick().RemoveAllListeners();
        button->onClick().AddListener(*this, [] {
            if (auto& show = PurchaseHooks::Get().showSaleScene) show();
        });
    }
}

void SpecialSaleUI::OnStart(const std::string& id, const SaleGroupItemConfig& offer) {
    identifier = id;
    auto& source = PurchaseHooks::Get();
    if (source.joinSale) {
        source.joinSale(*this, identifier, offer);
        // Remembers that the card really joined, so OnDestroy does not ask to leave a list it
        // never entered.
        joined_ = true;
    }
    OfferItems(transform(), offer.package.boosters);
    if (engine::ui::Button* buy = FirstButton(transform())) {
        auto* price = buy->gameObject().GetComponent<PurchasingPriceUI>();
        if (!price) price = &buy->gameObject().AddComponent<PurchasingPriceUI>();
        price->OnStart(offer.purchasing);
        // The purchase receives a package built anew, with "sale" as its title instead of the
        // offer's own, and the offer's boosters.
        const BoosterPackageConfig package{"sale", "", offer.package.boosters};
        buy->onClick().AddListener(
            *this, [id = offer.purchasing, package] { PurchaseHooks::Get().purchase(id, package); });
    }
    if (!offer.package.icon.empty()) ShowSprite(transform(), "icon", offer.package.icon);
    engine::ui::Text* discount = nullptr;
    if (TransformExtension::FindType(transform(), "discount", discount)) discount->SetText(Text(offer.content));
}

// Takes the card off the sale list while it is still a valid object, since joinSale was given a
// reference to it. The hook is tested again because it may have been cleared since the card
// joined.
void SpecialSaleUI::OnDestroy() {
    if (joined_ && PurchaseHooks::Get().leaveSale) PurchaseHooks::Get().leaveSale(*this);
    joined_ = false;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ShineEffect, Field("duration", &ShineEffect::duration));
KESTOVA_DEFINE_COMPONENT(PurchasingPriceUI);
KESTOVA_DEFINE_COMPONENT(PurchasingStoreUI);
KESTOVA_DEFINE_COMPONENT(SafeButtonUI);
KESTOVA_DEFINE_COMPONENT(SaleButtonUI);
KESTOVA_DEFINE_COMPONENT(SpecialSaleUI, Field("identifier", &SpecialSaleUI::identifier));

}  // namespace kestova
