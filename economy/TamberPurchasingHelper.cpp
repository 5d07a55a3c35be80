/*
 * Carries a purchase from the tap to a saved grant. OnPurchaseClicked writes the bought item to
 * disk as pending and only then asks the store; the store answers through ProcessPurchase or
 * OnPurchaseFailed. ProcessPurchase passes the item to the registered handlers and returns
 * Complete only once the game data is saved, otherwise Pending. Initialize must have succeeded
 * before anything can be bought, and Update has to keep pumping the store.
 */
#include "economy/TamberPurchasingHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/PurchasingDelivery.h"
#include "economy/TamberPurchasingConfig.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/PlayerPrefsHelper.h"

namespace kestova {

namespace {

// The callable is left out because std::function objects cannot be compared with each other.
bool Same(const PurchasingHandler& a, const void* owner, const std::string& operation) {
    return a.owner == owner && a.operation == operation;
}

}  // namespace

// The controller and extensions came from the previous store, so they are dropped with it.
// Initialize has to be called again afterwards; resetting the flag lets it through even if the old
// store was still starting.
void TamberPurchasingHelper::SetStore(std::unique_ptr<engine::SimulatedStore> store) {
    store_ = std::move(store);
    controller = nullptr;
    extensions = nullptr;
    initializing_ = false;
}

engine::SimulatedStore* TamberPurchasingHelper::store() {
    if (!store_) {
        // Without a persistent data folder, the bare file name is used, relative to the working
        // directory.
        auto file = engine::Folders::Instance().InPersistentData(kTransactionsFile);
        store_ =
            std::make_unique<engine::SimulatedStore>(file ? *file : std::filesystem::path(kTransactionsFile));
    }
    return store_.get();
}

void TamberPurchasingHelper::Initialize() {
    if (IsInitialized() || initializing_) return;
    // Set before the store is asked, so a callback that arrives during the call can clear it
    // again. A failed start clears it too, which leaves a later Initialize free to retry.
    initializing_ = true;
    const auto config = TamberPurchasingConfig::Shipped();
    std::vector<engine::ProductDefinition> products;
    for (const auto& info : config->infos) {
        engine::ProductDefinition definition{info.id, static_cast<engine::ProductType>(info.productType), {}};
        // Every configured store gets the same id for a product, filed under that store's name.
        for (int32_t s : config->Stores) definition.storeIds[StoreTypeName(s)] = info.id;
        products.push_back(std::move(definition));
    }
    store()->Initialize(std::move(products), *this);
}

// A repeated owner and operation is ignored, so the first registration keeps both its callable and
// its place.
void TamberPurchasingHelper::Append(PurchasingHandler handler) {
    for (const auto& h : delegateList)
        if (Same(h, handler.owner, handler.operation)) return;
    delegateList.push_back(std::move(handler));
}

// Puts the handler in front, so Dispatch asks it before the others. One that is already registered
// is not moved forward.
void TamberPurchasingHelper::Insert(PurchasingHandler handler) {
    for (const auto& h : delegateList)
        if (Same(h, handler.owner, handler.operation)) return;
    delegateList.insert(delegateList.begin(), std::move(handler));
}

void TamberPurchasingHelper::Remove(const void* owner, const std::string& operation) {
    std::erase_if(delegateList, [&](const PurchasingHandler& h) { return Same(h, owner, operation); });
}

void TamberPurchasingHelper::Clear() {
    delegateList.clear();
}

// Once onPurchasing has fired, each early exit fires onPurchased to balance it, as listeners may
// have opened something to wait with. The first check returns before either event. After
// InitiatePurchase, onPurchased comes from the store's callbacks instead.
void TamberPurchasingHelper::OnPurchaseClicked(const PurchasingItem& item) {
    if (!controller || controller->all().empty()) {
        MemoryStringExtensions::showAsToast(
            LocalizationHelper::Get("NormalRegions")->GetString("message_purchasing_unavailable"));
        return;
    }
    onPurchasing.Invoke();
    const engine::Product* product = controller->WithID(item.id);
    if (!product) {
        // Nothing was recorded; the loading popup opened for it closes again.
        engine::LogError("Product \"" + item.id + "\" is not in the store's list; nothing is bought");
        onPurchased.Invoke();
        MemoryStringExtensions::showAsToast(
            LocalizationHelper::Get("NormalRegions")->GetString("message_purchasing_unavailable"));
        return;
    }
    PurchasingData::Get().PutPackage(item);
    // On disk before the store is asked: a kill after payment still finds what was bought.
    if (!PlayerPrefsHelper::Store().Save()) {
        // Called to take the entry out of the pending packages again; the returned item is not
        // needed.
        PurchasingData::Get().GetPackage(item.id);
        engine::LogError("The pending purchase could not be written; \"" + item.id + "\" is not bought");
        onPurchased.Invoke();
        MemoryStringExtensions::showAsToast(
            LocalizationHelper::Get("NormalRegions")->GetString("message_purchasing_unavailable"));
        return;
    }
    controller->InitiatePurchase(*product);
}

// The result points into the controller's product, not to a copy, so do not hold on to it across
// SetStore.
const engine::ProductMetadata* TamberPurchasingHelper::GetProductMetadata(const std::string& id) const {
    if (!IsInitialized()) return nullptr;
    const engine::Product* product = controller->WithID(id);
    if (!product || !product->metadata) return nullptr;
    return &*product->metadata;
}

void TamberPurchasingHelper::OnInitializeFailed(engine::InitializationFailureReason) {
    initializing_ = false;
    engine::LogWarning("The store did not start; purchases stay unavailable for this run");
}

void TamberPurchasingHelper::OnInitialized(engine::StoreController& c, engine::ExtensionProvider& e) {
    initializing_ = false;
    controller = &c;
    extensions = &e;
}

// The first handler to return true ends the round, which makes the list order the order of
// precedence.
bool TamberPurchasingHelper::Dispatch(const std::string& transactionID, const PurchasingItem& item) {
    // Handlers that close their screens remove themselves; the copy keeps this dispatch whole.
    const auto list = delegateList;
    for (const auto& handler : list) {
        auto& data = GameDataHelper::Get();
        // Taken anew for each handler, so a throw undoes only that handler's changes to the game
        // data. A handler that returns false is not rolled back and should leave the data
        // untouched.
        const Json before = data.jsonValue();
        try {
            if (handler.call && handler.call(transactionID, item)) return true;
        } catch (const std::exception& e) {
            data.jsonValue() = before;
            engine::LogError("Purchase handler \"" + handler.operation + "\" failed on " + transactionID +
                             ": " + e.what() + "; the next one is asked");
        }
    }
    return false;
}

// Can run more than once for a transaction, because a Pending result leaves it unconfirmed. The
// ledger check comes first so that a repeat is never granted a second time.
engine::PurchaseProcessingResult TamberPurchasingHelper::ProcessPurchase(const engine::Product& product) {
    onPurchased.Invoke();
    const std::string transactionID = product.transactionID;
    const std::string id = product.definition.id;
    if (KestovaHelper::IsPurchasingRecorded(transactionID, id)) {
        // Delivered in memory but never saved: confirmed only once the save succeeds.
        if (uncommitted_.count(transactionID)) {
            if (!GameDataHelper::Get().Save()) return engine::PurchaseProcessingResult::Pending;
            uncommitted_.erase(transactionID);
        }
        engine::LogWarning("Purchase " + transactionID +
                           " was delivered before; confirmed again, nothing granted");
        return engine::PurchaseProcessingResult::Complete;
    }
    auto& pending = PurchasingData::Get();
    // Copied before GetPackage takes the entry out, so both failure paths below can put the
    // pending packages back as they were.
    const auto saved = pending.packages;
    const std::optional<PurchasingItem> entry = pending.GetPackage(id);
    std::optional<PurchasingItem> item;
    // The package stored at the tap is preferred, since it says exactly what was bought. If it is
    // missing or unreadable, the offer that sells this product stands in.
    if (entry && KestovaHelper::IsReadablePackage(entry->package)) item = entry;
    if (!item) item = KestovaHelper::OfferOfProduct(id);
    bool claimed = false;
    if (!item) {
        engine::LogError(
            "Purchase " + transactionID + " of \"" + id +
            "\" has no readable package and no single offer sells it; recorded with nothing granted");
        // Recorded with an empty package so that a repeat is recognised by the ledger check.
        // Counting it as claimed sends it on to the save and confirmation below.
        KestovaHelper::SavePurchasing(transactionID, PurchasingItem{id, ""});
        claimed = true;
    } else {
        Reach("purchase.delivering");
        claimed = Dispatch(transactionID, *item);
    }
    if (!claimed) {
        engine::LogError("No handler took purchase " + transactionID + " of \"" + id +
                         "\"; it stays pending");
        // Puts the entry back, so the next delivery of this transaction finds the same package and
        // asks the handlers again.
        pending.packages = saved;
        pending.FlushData();
        return engine::PurchaseProcessingResult::Pending;
    }
    // The ledger, the marks, the grant and the pending entry's removal go to disk together.
    if (!GameDataHelper::Get().Save()) {
        engine::LogError("Purchase " + transactionID + " could not be saved; it stays unconfirmed");
        // Kept pending too, so a later flush cannot drop it without the grant.
        pending.packages = saved;
        pending.FlushData();
        // Makes a repeat in this run retry only the save, as the grant is already in memory. After
        // a restart the set is empty, but so is the unsaved grant, and the restored pending entry
        // lets the delivery start over.
        uncommitted_.insert(transactionID);
        return engine::PurchaseProcessingResult::Pending;
    }
    Reach("purchase.committed");
    return engine::PurchaseProcessingResult::Complete;
}

void TamberPurchasingHelper::OnPurchaseFailed(const engine::Product& product,
                                              engine::PurchaseFailureReason reason) {
    // The pending entry is removed and saved before the events fire, so listeners already see the
    // purchase as gone. The reason is announced ahead of onPurchased.
    PurchasingData::Get().Clear(product.definition.id);
    PlayerPrefsHelper::Store().Save();
    FailureReasonChanged.Invoke(reason);
    onPurchased.Invoke();
}

void TamberPurchasingHelper::Update() {
    // Unscaled time keeps purchases moving while the game is paused or slowed. Testing store_
    // directly avoids creating a store each frame, as store() would.
    if (store_) store_->Pump(world().time().unscaledDeltaTime);
}

// The catalogue's store texts come from the store this service holds.

std::string PurchasingInfo::GetLocalizedPriceString() const {
    const engine::ProductMetadata* metadata = TamberPurchasingHelper::Get().GetProductMetadata(id);
    return metadata && !metadata->localizedPriceString.empty() ? metadata->localizedPriceString : "...";
}

std::string TamberPurchasingConfig::GetCountryCode() const {
    // Must come before infos.front(), which is undefined on an empty list. The first product's
    // currency stands for the whole catalogue.
    if (infos.empty()) return "Unknow";
    const engine::ProductMetadata* metadata =
        TamberPurchasingHelper::Get().GetProductMetadata(infos.front().id);
    return metadata && !metadata->isoCurrencyCode.empty() ? metadata->isoCurrencyCode : "Unknow";
}

}  // namespace kestova
