// The purchases started and not yet delivered, kept beside the saved game so a restart still finds them.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "framework/SingletonData.h"

namespace kestova {

// One purchase as the game sees it: the product and the package string it pays for.
struct PurchasingItem {
    std::string id;
    std::string package;
    bool operator==(const PurchasingItem&) const = default;
};

class PurchasingData : public SingletonData<PurchasingData> {
public:
    static constexpr const char* kTypeName = "PurchasingData";

    std::vector<PurchasingItem> packages;

    // Appends and writes the record (not flushed).
    void PutPackage(const PurchasingItem& item);
    // Takes the last entry of that product, writing the record when there was one.
    std::optional<PurchasingItem> GetPackage(const std::string& id);
    // Drops the last entry of that product, as a failed purchase does.
    void Clear(const std::string& id);
};

void to_json(nlohmann::json& j, const PurchasingData& data);
// Entries without "id" or "package" are dropped.
void from_json(const nlohmann::json& j, PurchasingData& data);

extern template class SingletonData<PurchasingData>;

}  // namespace kestova
