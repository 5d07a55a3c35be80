// The general delivery of completed purchases and the purchase ledger in the saved game.
#pragma once

#include <optional>
#include <string>

#include "economy/PurchasingData.h"
#include "engine/platform/SimulatedStore.h"

namespace kestova::KestovaHelper {

inline constexpr const char* kPurchasingCompleted = "purchasing_completed";

// The last handler: grants any purchase no offer screen took, closing the store. Always true.
bool PurchasingCompleted(const std::string& transactionID, const PurchasingItem& purchasingItem);
// Appends one ledger entry in memory; the caller saves.
void SavePurchasing(const std::string& transactionID, const PurchasingItem& purchasingItem);
// The sum of the ledger's prices, invariant text ("0" when empty).
std::string GetPurchasingPrice();

// The purchase-failure box's text: the player's cancellation, or any other failure.
const char* PurchaseFailureMessage(engine::PurchaseFailureReason reason);

// A transaction already in the ledger for this product was delivered and must not be granted again; one
// recorded for another product is logged and is not.
bool IsPurchasingRecorded(const std::string& transactionID, const std::string& productId);
// Base64 of a title, an icon and at least one well-formed entry.
bool IsReadablePackage(const std::string& package);
// The purchase of the one configured offer that sells `productId` (store package, sale offer or bank
// tier with the bank's content); nothing when none or several do.
std::optional<PurchasingItem> OfferOfProduct(const std::string& productId);

}  // namespace kestova::KestovaHelper
