// The purchase service: starts purchases, keeps them pending until delivered, and hands each completed
// one to the offer handlers in order.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "economy/PurchasingData.h"
#include "engine/core/Event.h"
#include "engine/platform/SimulatedStore.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

// A completion handler: true when it delivered the purchase.
using PurchasingEevet = std::function<bool(const std::string& transactionID, const PurchasingItem& item)>;

// A handler with who registered it: two are the same when they name the same operation of the same owner.
struct PurchasingHandler {
    const void* owner = nullptr;
    std::string operation;
    PurchasingEevet call;
};

using PurchaseFailureReasonEvent = engine::Event<engine::PurchaseFailureReason>;

class TamberPurchasingHelper : public SingletonBehaviour<TamberPurchasingHelper>, public engine::StoreListener {
public:
    static constexpr const char* kTransactionsFile = "store_transactions.json";

    engine::StoreController* controller = nullptr;
    engine::ExtensionProvider* extensions = nullptr;
    PurchaseFailureReasonEvent FailureReasonChanged;
    engine::Event<> onPurchasing;
    engine::Event<> onPurchased;

    // The platform's store; by default the simulated one on the persistent data folder.
    void SetStore(std::unique_ptr<engine::SimulatedStore> store);
    engine::SimulatedStore* store();

    // Builds the catalogue and asks the store to start; nothing when already initialised.
    void Initialize();
    bool IsInited() const { return IsInitialized(); }
    bool IsInitialized() const { return controller && extensions; }

    void Append(PurchasingHandler handler);
    void Insert(PurchasingHandler handler);
    void Remove(const void* owner, const std::string& operation);
    void Clear();
    const std::vector<PurchasingHandler>& handlers() const { return delegateList; }

    void OnPurchaseClicked(const PurchasingItem& item);
    // Null when not initialised or the store has no such product or no price for it.
    const engine::ProductMetadata* GetProductMetadata(const std::string& id) const;

    void OnInitializeFailed(engine::InitializationFailureReason reason) override;
    engine::PurchaseProcessingResult ProcessPurchase(const engine::Product& product) override;
    void OnPurchaseFailed(const engine::Product& product, engine::PurchaseFailureReason reason) override;
    void OnInitialized(engine::StoreController& controller, engine::ExtensionProvider& extensions) override;

    // Named points of a delivery ("purchase.delivering", "purchase.committed"), for the restart tests.
    std::function<void(std::string_view point)> testHook;
    void Reach(std::string_view point) {
        if (testHook) testHook(point);
    }

protected:
    void Update() override;

private:
    // Asks each handler in turn; a throwing one is logged and its changes to the saved game undone.
    bool Dispatch(const std::string& transactionID, const PurchasingItem& item);

    std::vector<PurchasingHandler> delegateList;
    // Delivered in memory whose save failed; a repeated delivery must not confirm them unsaved.
    std::set<std::string> uncommitted_;
    std::unique_ptr<engine::SimulatedStore> store_;
    bool initializing_ = false;
};

}  // namespace kestova
