// The widgets between the player and the purchase service: price label, store card with its shine,
// piggy-bank button, sale button with its countdown, and the sale offer card.
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "framework/DelayBehaviour.h"
#include "framework/EconomyConfigs.h"
#include "framework/SaleConfigs.h"

namespace kestova {

// A light sweep over a button, played once for `duration` seconds.
class ShineEffect : public engine::Component {
public:
    float duration = 0.8f;
    void Play();
    int plays() const { return plays_; }

private:
    int plays_ = 0;
};

class PurchasingPriceUI : public DelayBehaviour {
public:
    // Shows the store's price; re-reads it each frame until the store is ready.
    void OnStart(const std::string& purchasingId);
};

class PurchasingStoreUI : public engine::Component {
public:
    void OnStart(const StoreItemConfig& storeItemConfig);

private:
    engine::Routine Shine();
};

class SafeButtonUI : public engine::Component {
public:
    void UpdateUI();

protected:
    void Start() override { UpdateUI(); }
};

class SaleButtonUI : public DelayBehaviour {
public:
    void UpdateUI();

protected:
    void Start() override { UpdateUI(); }
};

class SpecialSaleUI : public engine::Component {
public:
    std::string identifier;
    void OnStart(const std::string& identifier, const SaleGroupItemConfig& saleItemConfig);

protected:
    void OnDestroy() override;

private:
    bool joined_ = false;
};

// Every booster slot below `root` is offered every item of the package.
void OfferItems(engine::Transform& root, const std::vector<BoosterConfig>& items);

KESTOVA_DECLARE_COMPONENT(ShineEffect);
KESTOVA_DECLARE_COMPONENT(PurchasingPriceUI);
KESTOVA_DECLARE_COMPONENT(PurchasingStoreUI);
KESTOVA_DECLARE_COMPONENT(SafeButtonUI);
KESTOVA_DECLARE_COMPONENT(SaleButtonUI);
KESTOVA_DECLARE_COMPONENT(SpecialSaleUI);

}  // namespace kestova
