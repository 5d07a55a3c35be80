/*
 * Delivers completed purchases and keeps the ledger of them in the saved game. PurchasingCompleted
 * writes the ledger entry, grants the package and then saves and uploads, while
 * IsPurchasingRecorded searches the same ledger for a transaction that comes back. OfferOfProduct
 * and IsReadablePackage deal with the package string: one rebuilds it from the configured offers,
 * the other checks that it can be decoded into entries.
 */
#include "economy/PurchasingDelivery.h"

#include <charconv>
#include <vector>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/PackageString.h"
#include "economy/SaveUpload.h"
#include "economy/StoreScene.h"
#include "economy/TamberPurchasingConfig.h"
#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SaleConfigs.h"
#include "framework/SceneEffects.h"
#include "framework/StringExtension.h"
#include "framework/TextParse.h"
#include "framework/backend/ServerHelper.h"
#include "ui/SafeRules.h"

namespace kestova::KestovaHelper {

namespace {

Json Ledger() {
    // A saved value that is not an array reads as an empty ledger, and the next SavePurchasing
    // then replaces it.
    Json ledger = GameDataHelper::Get().GetValue(kPurchasingCompleted, Json::array());
    return ledger.is_array() ? ledger : Json::array();
}

bool Decimal(const std::string& field) {
    int64_t value = 0;
    // from_chars stops at the first character it cannot use, so the end pointer must be compared
    // too: "12" and "-3" pass, while "12a", "+5" and a number too large for 64 bits fail.
    const auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), value);
    return !field.empty() && ec == std::errc() && ptr == field.data() + field.size();
}

// A sale offer is bought under the title "sale" with the offer's items, as its card sends it.
PurchasingItem SaleItem(const SaleGroupItemConfig& offer) {
    return {offer.purchasing, PackageConfigToString({"sale", "", offer.package.boosters})};
}

}  // namespace

void SavePurchasing(const std::string& transactionID, const PurchasingItem& purchasingItem) {
    auto& data = GameDataHelper::Get();
    Json ledger = Ledger();
    ledger.push_back(
        {{"transactionID", transactionID},
         {"id", purchasingItem.id},
         {"package", purchasingItem.package},
         {"priceString", TamberPurchasingConfig::Shipped()->GetLocalizedPrice(purchasingItem.id)}});
    std::string lines;
    for (const auto& entry : ledger) {
        if (!lines.empty()) lines += "\n";
        lines += "transactionID:" + entry.value("transactionID", std::string()) +
                 ",id:" + entry.value("id", std::string());
    }
    data.SetValue(kPurchasingCompleted, std::move(ledger));
    engine::LogInfo(lines);
}

std::string GetPurchasingPrice() {
    float sum = 0;
    for (const auto& entry : Ledger()) {
        // Entries that are no objects, or whose price is not text, add nothing to the sum.
        if (!entry.is_object()) continue;
        const auto price = entry.find("priceString");
        if (price != entry.end() && price->is_string())
            sum += ParseInvariantNumber(price->get<std::string>());
    }
    return InvariantNumber(sum);
}

const char* PurchaseFailureMessage(engine::PurchaseFailureReason reason) {
    return reason == engine::PurchaseFailureReason::UserCancelled ? "message_user_cancelled"
                                                                  : "message_purchase_faild";
}

bool IsPurchasingRecorded(const std::string& transactionID, const std::string& productId) {
    // A purchase without a transaction id can match nothing, so it counts as new.
    if (transactionID.empty()) return false;
    std::string other;
    for (const auto& entry : Ledger()) {
        // Compared as JSON values, so a missing or non-text id is simply unequal.
        if (!entry.is_object() || entry.value("transactionID", Json()) != Json(transactionID)) continue;
        const Json id = entry.value("id", Json());
        if (id == Json(productId)) return true;
        if (id.is_string()) other = id.get<std::string>();
    }
    // A store does not hand one id to two products, so this is not the earlier purchase coming back.
    if (!other.empty())
        engine::LogError("Purchase " + transactionID + " of \"" + productId +
                         "\" shares its id with a recorded purchase of \"" + other +
                         "\"; delivered as a new purchase");
    return false;
}

bool IsReadablePackage(const std::string& package) {
    const auto decoded = StringExtension::FromBase64(package);
    if (!decoded) return false;
    // The decoded text splits at '=' into three parts, of which only the last must be filled. That
    // one lists entries separated by ';', each a name and two whole numbers, such as
    // booster_money|500|0. One bad entry rejects the whole package.
    const auto parts = text::SplitAll(*decoded, '=');
    if (parts.size() != 3 || parts[2].empty()) return false;
    for (const auto& entry : text::SplitAll(parts[2], ';')) {
        const auto fields = text::SplitAll(entry, '|');
        if (fields.size() != 3 || fields[0].empty() || !Decimal(fields[1]) || !Decimal(fields[2]))
            return false;
    }
    return true;
}

std::optional<PurchasingItem> OfferOfProduct(const std::string& productId) {
    // All sources are searched to the end instead of stopping at the first match, because a
    // product sold twice must be noticed.
    std::vector<PurchasingItem> found;
    if (auto store = StoreConfig::GetDefault())
        for (const auto& entry : store->Packages)
            if (entry.PurchasingId == productId)
                found.push_back({productId, PackageConfigToString(entry.Package)});
    if (ServerHelper::Exists())
        if (const auto& config = ServerHelper::Get().Config())
            for (const auto& sale : config->sales)
                if (sale.purchasing == productId)
                    found.push_back(SaleItem({sale.purchasing, sale.package, sale.content}));
    const auto local = LocalSaleConfig::GetPlatformOrDefault();
    for (const auto& sale : local->localSaleItemConfigs)
        for (const auto& offer : *sale.saleGroupItemConfigs)
            if (offer.purchasing == productId) found.push_back(SaleItem(offer));
    // The bank's package is built from the amount saved at the time of this call.
    if (auto safe = SafeConfig::GetDefault())
        for (const auto& tier : safe->Configs)
            if (tier.id == productId)
                found.push_back(
                    {productId, PackageConfigToString(
                                    {"safe", "", {{"booster_money", KestovaHelper2::SafeAmount(), 0}}})});
    // One match is returned. Two give nothing and a log line, even if their contents are equal;
    // none gives nothing silently.
    if (found.size() == 1) return found.front();
    if (found.size() > 1)
        engine::LogError(std::to_string(found.size()) + " offers sell \"" + productId + "\"");
    return std::nullopt;
}

bool PurchasingCompleted(const std::string& transactionID, const PurchasingItem& purchasingItem) {
    // Recorded in memory before the grant, so the Save further down writes the entry together with
    // what was granted.
    SavePurchasing(transactionID, purchasingItem);
    auto& stack = MySceneManager::GetDefault();
    StoreScene* store = nullptr;
    // Each failed cast resets the pointer, so it is null after the loop when the stack holds no
    // store.
    for (BaseScene* scene : stack.GetScenes())
        if ((store = dynamic_cast<StoreScene*>(scene))) break;
    stack.StayDownScene(store, {});
    BoosterHelper::ShowBoosters(
        GetPackageConfig(purchasingItem.package),
        [] { MySceneManager::GetDefault().StayNormalScene(&SceneEffects::ScaleFadeInEffect); }, 0);
    GameDataHelper::Get().Save();
    SaveUpload::Upload(false);
    return true;
}

}  // namespace kestova::KestovaHelper
