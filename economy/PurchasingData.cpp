/*
 * Keeps the pending purchases as a list that grows at the end and is searched from the end,
 * writing the record after each change. The JSON functions turn that list into the stored form and
 * back.
 */
#include "economy/PurchasingData.h"

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/SingletonDataDefinitions.h"

namespace kestova {

void PurchasingData::PutPackage(const PurchasingItem& item) {
    packages.push_back(item);
    FlushData();
}

std::optional<PurchasingItem> PurchasingData::GetPackage(const std::string& id) {
    for (auto it = packages.rbegin(); it != packages.rend(); ++it) {
        if (it->id != id) continue;
        PurchasingItem item = *it;
        // A reverse iterator's base() points one past its element, so the step forward is needed
        // to erase the match itself. With products A, B, A, asking for A removes the third entry
        // and leaves the first.
        packages.erase(std::next(it).base());
        FlushData();
        return item;
    }
    return std::nullopt;
}

void PurchasingData::Clear(const std::string& id) { GetPackage(id); }

void to_json(nlohmann::json& j, const PurchasingData& data) {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& item : data.packages) list.push_back({{"id", item.id}, {"package", item.package}});
    j = {{"packages", std::move(list)}};
}

void from_json(const nlohmann::json& j, PurchasingData& data) {
    // Cleared first, so a record without a list loads as empty.
    data.packages.clear();
    const auto found = j.find("packages");
    if (found == j.end() || !found->is_array()) return;
    for (const auto& entry : *found) {
        if (!entry.is_object() || !entry.contains("id") || !entry.contains("package") || !entry["id"].is_string() ||
            !entry["package"].is_string()) {
            engine::LogError("Pending purchase entry without an id or a package dropped: " + entry.dump());
            continue;
        }
        data.packages.push_back({entry["id"].get<std::string>(), entry["package"].get<std::string>()});
    }
}

template class SingletonData<PurchasingData>;

}  // namespace kestova
