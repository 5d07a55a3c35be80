/*
 * Picks the sales that run, shows them in the sale screen and records their purchase. Server sales
 * come from the back-end configuration and count as live once marked "Showed"; local sales are
 * started here and saved with an expiry under kLocalSale. Both kinds keep their marks by
 * identifier under kSpecialSales, where "Purchasing", set by an offer card's handler, takes a sale
 * out of the live list. GetSales joins the two kinds for the screen and the countdown, so code
 * that changes a mark or the saved list calls UpdateSaleUI afterwards.
 */
#include "economy/SaleOffers.h"

#include <algorithm>
#include <set>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/PackageString.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SaleScene.h"
#include "economy/SaveUpload.h"
#include "economy/TamberPurchasingHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/GameDataHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/backend/ServerHelper.h"
#include "ui/PurchaseWidgets.h"

namespace kestova::KestovaHelper3 {

namespace {

constexpr const char* kCardHandler = "SpecialSaleUI::PurchasingCompleted";

bool Connected() { return ServerHelper::Get().IsConnect(); }
engine::DateTime Now() { return ServerHelper::Now(); }
engine::Clock& Clock() { return engine::World::Current()->clock(); }

// An unset mark reads as false, so a sale without an entry counts as neither shown nor bought.
bool Marked(const std::string& identifier, const char* key) {
    return SavedValue::ToBool(GameDataHelper::Get().GetGroup2Value(kSpecialSales, identifier, key, Json(false)));
}

std::set<std::string> LocalIdentifiers() {
    std::set<std::string> ids;
    // Held here: without a configuration the answer is a fresh one that the loop would outlive.
    const auto local = LocalSaleConfig::GetPlatformOrDefault();
    for (const auto& sale : local->localSaleItemConfigs) ids.insert(sale.identifier);
    return ids;
}

// The back-end's sales in order, without those that reuse a local sale's identifier.
std::vector<SaleItemConfig> ServerSales() {
    const auto& config = ServerHelper::Get().Config();
    if (!config) return {};
    const auto local = LocalIdentifiers();
    std::vector<SaleItemConfig> sales;
    for (const auto& sale : config->sales) {
        // Marks are stored by identifier alone, so a server sale sharing one with a local sale
        // would share its "Purchasing" mark too: buying either would end both.
        if (local.count(sale.identifier)) {
            engine::LogError("Server sale \"" + sale.identifier + "\" repeats a local sale's identifier; skipped");
            continue;
        }
        sales.push_back(sale);
    }
    return sales;
}

// Null when the popup cannot be made. `onClosed` is then dropped without running, and the
// functions that start a sale return before they record anything.
SpecialSaleScene* OpenScreen(const std::vector<SaleGroupConfig>& sales, std::function<void()> onClosed) {
    auto* scene = MySceneManager::GetDefault().Popup<SpecialSaleScene>(SpecialSaleScene::kPrefab,
                                                                       &SceneEffects::ScaleFadeInEffect);
    if (!scene) {
        engine::LogError(std::string("No ") + SpecialSaleScene::kPrefab + " to show a sale in");
        return nullptr;
    }
    scene->OnStart(sales, std::move(onClosed));
    return scene;
}

// Climbs from the card's own object to the root and takes the nearest sale screen; null for a card
// placed outside one, whose purchase then has no screen to close.
SpecialSaleScene* ScreenOf(engine::Component& card) {
    for (engine::Transform* at = &card.transform(); at; at = at->parent())
        if (auto* scene = at->gameObject().GetComponent<SpecialSaleScene>()) return scene;
    return nullptr;
}

}  // namespace

// At most one sale opens per call: with two unshown ones running, the second waits for a later
// call.
bool OpenSaleScene() {
    if (!Connected() || !ServerHelper::Get().Config()) return false;
    for (const auto& sale : ServerSales()) {
        if (Marked(sale.identifier, "Showed") || !sale.IsStart()) continue;
        auto group = sale.ToSaleGroupConfig();
        if (!group || !OpenScreen({*group}, {})) return false;
        auto& data = GameDataHelper::Get();
        // Written only after the screen opened, so a sale whose screen failed stays unshown and is
        // tried again. "Showed" also admits the sale to GetSales, which is why the buttons are
        // refreshed after it.
        data.SetGroup2Value(kSpecialSales, sale.identifier, "Showed", true);
        data.SetGroup2Value(kSpecialSales, sale.identifier, "Purchasing", false);
        data.Save();
        UpdateSaleUI();
        return true;
    }
    return false;
}

// Allows one local sale at a time: a live one blocks the next, as do a stopped server clock and an
// empty candidate list. On a false answer `onClosed` does not run, so the caller has to carry on
// by itself.
bool OpenLocalSale(const std::vector<LocalSaleItemConfig>& candidates, std::function<void()> onClosed) {
    if (!Connected() || !GetLocalScale().empty() || candidates.empty()) return false;
    auto& data = GameDataHelper::Get();
    const engine::DateTime now = Now();
    // With no start recorded this reads as the earliest date, so the day check does not hold back
    // the first sale.
    const engine::DateTime last = SavedValue::ToDate(data.GetGroupValue(kLocalSale, "start_time", Json()), Clock());
    // Whole calendar days: a sale started late on day D still holds the next one back until day D + 2.
    if ((now.Date() - last.Date()).Days() <= 1) return false;
    // Candidates flagged once_sale go first: if one of three is flagged, it is certain to be
    // chosen. The draw covers them all only when none is flagged. The pool points into
    // `candidates`, which must stay unchanged until the sale is saved.
    std::vector<const LocalSaleItemConfig*> pool;
    for (const auto& c : candidates)
        if (c.once_sale) pool.push_back(&c);
    if (pool.empty())
        for (const auto& c : candidates) pool.push_back(&c);
    const LocalSaleItemConfig& chosen = *pool[size_t(engine::World::Current()->random().Range(0, int(pool.size())))];
    // A `minute` of 90 drawn at 14:00 gives 15:30. The page and the saved entry get the same
    // expiry, so a reopened screen counts down to the same moment.
    const engine::DateTime expiry = now.AddMinutes(chosen.minute);
    // Recorded only once shown: the caller waits for the screen's close when this answers true.
    if (!OpenScreen({chosen.ToSaleGroupConfig(expiry)}, std::move(onClosed))) return false;
    data.SetGroupValue(kLocalSale, "start_time", SavedValue::Date(now, Clock()));
    // Starting from the filtered list instead of the saved one also clears expired, bought and no
    // longer configured entries out of the save.
    Json live = GetLocalSalesJsonObject();
    live.push_back({{"expired_time", SavedValue::Date(expiry, Clock())}, {"identifier", chosen.identifier}});
    data.SetGroupValue(kLocalSale, "sale_array", std::move(live));
    data.Save();
    UpdateSaleUI();
    return true;
}

bool OpenLocalSale(std::function<void()> onClosed) {
    return OpenLocalSale(LocalSaleConfig::GetLocalSales(), std::move(onClosed));
}

// A style that no configured sale has leaves the list empty, and the answer is then false.
bool OpenLocalSale(const std::string& style, std::function<void()> onClosed) {
    std::vector<LocalSaleItemConfig> sales;
    for (auto& sale : LocalSaleConfig::GetLocalSales())
        if (sale.style == style) sales.push_back(sale);
    return OpenLocalSale(sales, std::move(onClosed));
}

void ShowSaleScene() {
    if (Connected()) OpenScreen(GetSales(), {});
}

// Filters a copy; the saved array stays as it is until OpenLocalSale writes a new one. Malformed
// entries are passed over, so callers can read both keys of a kept entry without checking them.
Json GetLocalSalesJsonObject() {
    Json kept = Json::array();
    const Json stored = GameDataHelper::Get().GetGroupValue(kLocalSale, "sale_array", Json::array());
    if (!stored.is_array()) return kept;
    std::set<std::string> available;
    for (const auto& sale : LocalSaleConfig::GetLocalSales()) available.insert(sale.identifier);
    const engine::DateTime now = Now();
    for (const auto& entry : stored) {
        if (!entry.is_object() || !entry.contains("expired_time") || !entry.contains("identifier") ||
            !entry["identifier"].is_string())
            continue;
        const std::string id = entry["identifier"].get<std::string>();
        // A date that does not read is the earliest one: never live.
        if (Marked(id, "Purchasing") || !available.count(id) ||
            SavedValue::ToDate(entry["expired_time"], Clock()) <= now)
            continue;
        kept.push_back(entry);
    }
    return kept;
}

// Rebuilds each group from the current configuration but with the saved expiry, so showing a sale
// again continues its countdown and does not restart it.
std::vector<SaleGroupConfig> GetLocalScale() {
    std::vector<SaleGroupConfig> sales;
    const auto configured = LocalSaleConfig::GetLocalSales();
    for (const auto& entry : GetLocalSalesJsonObject()) {
        const std::string id = entry["identifier"].get<std::string>();
        for (const auto& sale : configured)
            if (sale.identifier == id) {
                sales.push_back(sale.ToSaleGroupConfig(SavedValue::ToDate(entry["expired_time"], Clock())));
                break;
            }
    }
    return sales;
}

// A server sale joins only after OpenSaleScene has shown it, and leaves when it is bought or stops
// running. One that yields no group is left out.
std::vector<SaleGroupConfig> GetSales() {
    std::vector<SaleGroupConfig> sales = GetLocalScale();
    for (const auto& sale : ServerSales()) {
        if (!Marked(sale.identifier, "Showed") || Marked(sale.identifier, "Purchasing") || !sale.IsStart()) continue;
        if (auto group = sale.ToSaleGroupConfig()) sales.push_back(std::move(*group));
    }
    return sales;
}

// This also forgets "start_time", so the day check no longer holds back the next local sale. The
// "Purchasing" marks lie under kSpecialSales and remain.
void ClearLocalSale() {
    GameDataHelper::Get().ClearValue(kLocalSale);
    UpdateSaleUI();
}

void UpdateSaleUI() {
    if (engine::World* world = engine::World::Current())
        for (auto* button : world->FindAll<SaleButtonUI>(true)) button->UpdateUI();
}

engine::TimeSpan SaleTimeLeft() {
    if (!Connected()) return {};
    const auto sales = GetSales();
    if (sales.empty()) return {};
    engine::TimeSpan left = sales.front().GetTimeSpan();
    // With 3 hours left on one sale and 40 minutes on another, the answer is 40 minutes.
    for (const auto& sale : sales) left = std::min(left, sale.GetTimeSpan());
    return left;
}

void JoinSaleCard(engine::Component& card, const std::string& identifier, const SaleGroupItemConfig& offer) {
    // The handler can be called after the card is gone, so it holds a handle and copies of the
    // strings, not references to the arguments.
    engine::Handle<engine::Component> cardH(&card);
    const std::string product = offer.purchasing;
    auto handler = [cardH, identifier, product](const std::string& transactionID, const PurchasingItem& item) {
        if (!cardH) return false;
        const BoosterPackageConfig package = KestovaHelper::GetPackageConfig(item.package);
        // Both must match, since other cards and other kinds of package have purchases too; a
        // false answer leaves this one unrecorded here.
        if (package.title != "sale" || item.id != product) return false;
        KestovaHelper::SavePurchasing(transactionID, item);
        auto& data = GameDataHelper::Get();
        // Marked before the grant, so the grant's save carries the mark.
        data.SetGroup2Value(kSpecialSales, identifier, "Purchasing", true);
        std::function<void()> after;
        if (SpecialSaleScene* screen = ScreenOf(*cardH)) {
            // Set before Close, because the screen's close listener runs the opener's action
            // unless it sees this flag; with `after` the action would run twice.
            screen->purchasing = true;
            // The screen is gone once the items have flown; its opener's action is kept instead.
            after = screen->onClosed();
            MySceneManager::GetDefault().Close(screen);
        }
        BoosterHelper::ShowBoosters(package, [after] {
            if (after) after();
        }, MySceneManager::kGray);
        data.Save();
        UpdateSaleUI();
        data.Save();
        SaveUpload::Upload(false);
        return true;
    };
    // The card and kCardHandler together are what LeaveSaleCard removes by, so the two calls must
    // use the same pair.
    TamberPurchasingHelper::Get().Insert({&card, kCardHandler, std::move(handler)});
}

void LeaveSaleCard(engine::Component& card) {
    // Checked first so that a card torn down after the purchase service does not ask for it again.
    if (TamberPurchasingHelper::Exists()) TamberPurchasingHelper::Get().Remove(&card, kCardHandler);
}

}  // namespace kestova::KestovaHelper3
