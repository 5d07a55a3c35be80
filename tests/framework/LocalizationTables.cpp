/*
 * Stores a table built from JSON in the shared cache under its region, replacing one already
 * there.
 */
#include <memory>
#include <string>

#include "framework/LocalizationHelper.h"

namespace kestova {

void SeedLocalizationTables(const std::string& region, const std::string& json) {
    LocalizationCache::Get()._instances[region] = std::make_shared<LocalizationHelper>(json, region);
}

}  // namespace kestova
