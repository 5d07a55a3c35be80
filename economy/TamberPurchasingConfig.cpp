/*
 * Answers questions about the configured products: lookup by id, price as text, and the neighbour
 * of a product on the price ladder. Lookups are linear scans that return copies, and an unknown id
 * yields an empty record instead of an error. The number helpers use to_chars and from_chars,
 * which ignore the locale.
 */
#include "economy/TamberPurchasingConfig.h"

#include <algorithm>
#include <charconv>
#include <numeric>

#include "engine/core/Log.h"
#include "framework/ConfigMapper.h"

namespace kestova {

// The value comes from config as a plain integer, so it may match no enumerator; 9, for example,
// passes the switch and gets the GooglePlay name.
const char* StoreTypeName(int32_t store) {
    switch (static_cast<StoreType>(store)) {
        case StoreType::GooglePlay: return "GooglePlay";
        case StoreType::WinRT: return "WinRT";
        case StoreType::AppleAppStore: return "AppleAppStore";
        case StoreType::AmazonApps: return "AmazonApps";
        case StoreType::TizenStore: return "TizenStore";
        case StoreType::FacebookStore: return "FacebookStore";
    }
    return "GooglePlay";
}

std::string InvariantNumber(float value) {
    char buffer[32];
    // Seven significant digits, as a float is shown: 1.99 + 4.99 reads 6.98.
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 7);
    return ec == std::errc() ? std::string(buffer, end) : std::string("0");
}

float ParseInvariantNumber(const std::string& text) {
    float value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto [ptr, ec] = std::from_chars(begin, end, value);
    // The whole text must be a number: "1.99" gives 1.99, while "1.99 USD", " 1.99" and "" all
    // give 0.
    if (ec != std::errc() || ptr != end) return 0;
    return value;
}

std::shared_ptr<TamberPurchasingConfig> TamberPurchasingConfig::Shipped() {
    if (auto found = GetDefault()) return found;
    engine::LogError("No " + DefaultName() + " is loaded; nothing can be bought");
    return std::make_shared<TamberPurchasingConfig>();
}

PurchasingInfo TamberPurchasingConfig::GetPurchasingInfo(const std::string& id) const {
    for (const auto& info : infos)
        if (info.id == id) return info;
    return PurchasingInfo{};
}

std::string TamberPurchasingConfig::GetLocalizedPriceString(const std::string& id) const {
    PurchasingInfo info = GetPurchasingInfo(id);
    // An unconfigured id comes back as an empty record, so the id is put in again and the store
    // can still be asked for its price.
    info.id = id;
    return info.GetLocalizedPriceString();
}

std::string TamberPurchasingConfig::GetLocalizedPrice(const std::string& id) const {
    return InvariantNumber(GetPurchasingInfo(id).localizedPrice);
}

std::string TamberPurchasingConfig::GetId(const std::string& id, int delta) const {
    if (infos.empty()) return "";
    std::vector<size_t> order(infos.size());
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(),
                     [this](size_t a, size_t b) { return infos[a].localizedPrice < infos[b].localizedPrice; });
    // An unknown id stays at -1, just below the ladder: delta 1 gives the cheapest product, delta
    // 2 the second, and 0 or less is clamped to the cheapest.
    long position = -1;
    for (size_t i = 0; i < order.size(); ++i)
        if (infos[order[i]].id == id) {
            position = static_cast<long>(i);
            break;
        }
    position = std::clamp<long>(position + delta, 0, static_cast<long>(order.size()) - 1);
    return infos[order[static_cast<size_t>(position)]].id;
}

template void FillConfigRecord<TamberPurchasingConfig>(const engine::ConfigAsset&, TamberPurchasingConfig&);

}  // namespace kestova
