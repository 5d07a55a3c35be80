// What the store, sale and piggy-bank widgets need of the purchase service and the offers; the economy
// fills it.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "engine/core/Clock.h"
#include "framework/SaleConfigs.h"
#include "framework/SingletonClass.h"

namespace engine {
class Component;
}

namespace kestova {

class PurchaseHooks : public SingletonClass<PurchaseHooks> {
public:
    // The store's price text, or "..." without one.
    std::function<std::string(const std::string& productId)> priceString;
    std::function<bool()> isInited;
    // Starts buying `package` (its title names the kind of offer) under that product.
    std::function<void(const std::string& productId, const BoosterPackageConfig& package)> purchase;
    // A sale card's completion handler joins the front of the list, and leaves it.
    std::function<void(engine::Component& card, const std::string& identifier,
                       const SaleGroupItemConfig& offer)>
        joinSale;
    std::function<void(engine::Component& card)> leaveSale;
    // The earliest end among the live sales; zero or less when there is none (or no server clock).
    std::function<engine::TimeSpan()> saleTimeLeft;
    std::function<void()> showSaleScene;
    std::function<void()> showSafeScene;

    std::string PriceString(const std::string& id) const { return priceString ? priceString(id) : "..."; }
    bool IsInited() const { return isInited && isInited(); }

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("PurchaseHooks", "priceString", priceString),
                HookRow("PurchaseHooks", "isInited", isInited),
                HookRow("PurchaseHooks", "purchase", purchase),
                HookRow("PurchaseHooks", "joinSale", joinSale),
                HookRow("PurchaseHooks", "leaveSale", leaveSale),
                HookRow("PurchaseHooks", "saleTimeLeft", saleTimeLeft),
                HookRow("PurchaseHooks", "showSaleScene", showSaleScene),
                HookRow("PurchaseHooks", "showSafeScene", showSafeScene)};
    }
};

}  // namespace kestova
