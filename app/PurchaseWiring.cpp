#include "app/PurchaseWiring.h"

#include "economy/PackageString.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/TamberPurchasingConfig.h"
#include "economy/TamberPurchasingHelper.h"
#include "framework/ConfigEnvironment.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/backend/ServerHelper.h"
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
    // The sale rules read the server clock; the widgets and the store reach the sales.
    ConfigEnvironment::Get().now = [] { return ServerHelper::Now(); };
    source.joinSale = &KestovaHelper3::JoinSaleCard;
    source.leaveSale = &KestovaHelper3::LeaveSaleCard;
    source.saleTimeLeft = &KestovaHelper3::SaleTimeLeft;
    source.showSaleScene = &KestovaHelper3::ShowSaleScene;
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
