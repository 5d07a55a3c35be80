// The text form of a package of boosters that travels with purchases, offers and club rewards.
#pragma once

#include <string>

#include "framework/EconomyConfigs.h"

namespace kestova::KestovaHelper {

// Base64 of "title=icon=booster|number|minute;...".
std::string PackageConfigToString(const BoosterPackageConfig& package);
// Never throws: text that is not Base64 gives an empty package, and an entry whose numbers are not
// decimal 64-bit integers is skipped (both logged).
BoosterPackageConfig GetPackageConfig(const std::string& text);

}  // namespace kestova::KestovaHelper
