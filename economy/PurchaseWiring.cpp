#include "economy/PurchaseWiring.h"

#include "economy/PackageString.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/TamberPurchasingConfig.h"
#include "economy/TamberPurchasingHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "ui/PurchaseHooks.h"

namespace kestova {

void InstallPurchases() {
    TamberPurchasingHelper::Get().Append(
        {nullptr, "KestovaHelper::PurchasingCompleted", &KestovaHelper::PurchasingCompleted});
    auto& source = PurchaseHooks::Get();
    source.priceString = [](const std::string& id) -> std::string {
        // Labels ask every frame until the store is up; the catalogue is read only once it is.
        if (!TamberPurchasingHelper::Get().IsInited()) return "...";
        return TamberPurchasingConfig::Shipped()->GetLocalizedPriceString(id);
    };
    source.isInited = [] { return TamberPurchasingHelper::Get().IsInited(); };
    source.purchase = [](const std::string& id, const BoosterPackageConfig& package) {
        TamberPurchasingHelper::Get().OnPurchaseClicked({id, KestovaHelper::PackageConfigToString(package)});
    };
    source.showSafeScene = [] {
        auto* bank = MySceneManager::GetDefault().Popup<SafeScene>(SafeScene::kPrefab, &SceneEffects::ScaleFadeInEffect);
        if (bank) bank->OnStart(false);
    };
    KestovaHelper3::InstallSales();
}

void StartPurchases() {
    InstallPurchases();
    auto& helper = TamberPurchasingHelper::Get();
    if (engine::SimulatedStore* store = helper.store(); store->prices.empty()) {
        // Held here: without a loaded catalogue the answer is a fresh one that the loop would outlive.
        const auto catalogue = TamberPurchasingConfig::Shipped();
        for (const auto& info : catalogue->infos)
            store->prices[info.id] = {"$" + InvariantNumber(info.localizedPrice), "USD"};
    }
    helper.Initialize();
}

}  // namespace kestova
