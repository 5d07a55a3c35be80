// The catalogue of every product the game sells, with the configured prices the purchase ledger records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/ScriptConfig.h"

namespace kestova {

// Names handed to the platform: the value's name is the store's name.
enum class StoreType { GooglePlay = 0, WinRT = 1, AppleAppStore = 2, AmazonApps = 3, TizenStore = 4, FacebookStore = 5 };
const char* StoreTypeName(int32_t store);

struct PurchasingInfo {
    std::string id;
    // Consumable (0), non-consumable (1), subscription (2).
    int32_t productType = 0;
    // As configured; only the ledger's price text, never shown.
    float localizedPrice = 0;

    template <class V>
    void Map(V& v) {
        v("id", id);
        v("productType", productType);
        v("localizedPrice", localizedPrice);
    }

    // The store's price text, or "..." while it has none (asked of the purchase service's store).
    std::string GetLocalizedPriceString() const;
};

struct TamberPurchasingConfig : ScriptConfig<TamberPurchasingConfig> {
    std::vector<PurchasingInfo> infos;
    std::vector<int32_t> Stores;

    template <class V>
    void Map(V& v) {
        v("infos", infos);
        v("Stores", Stores);
    }

    // The shipped asset, or an empty catalogue (logged) when it is missing.
    static std::shared_ptr<TamberPurchasingConfig> Shipped();

    // The first entry with that id, else an empty one.
    PurchasingInfo GetPurchasingInfo(const std::string& id) const;
    std::string GetLocalizedPriceString(const std::string& id) const;
    // The configured price in the invariant format ("1.99"); "0" for an id not configured.
    std::string GetLocalizedPrice(const std::string& id) const;
    // The store's currency code of the first product, "Unknow" without one (asked of the purchase service).
    std::string GetCountryCode() const;
    // The id `delta` places from `id` on the ladder of prices, held to its ends; "" for an empty catalogue.
    std::string GetId(const std::string& id, int delta) const;
};

// Prices as text and back, in the invariant format whatever the locale.
std::string InvariantNumber(float value);
// 0 for text that is not a number.
float ParseInvariantNumber(const std::string& text);

}  // namespace kestova
