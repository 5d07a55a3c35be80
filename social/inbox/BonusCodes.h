// Bonus codes carried by operator notices: a package of items, a level to move to, a player id.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "framework/EconomyConfigs.h"

namespace kestova {

// A code read and checked; items that could not count are already left out.
struct BonusCode {
    BoosterPackageConfig package;
    int maxLevel = 0;      // 0: the level stays
    std::string playerId;  // empty: the id stays
};

// Nothing when the text is not a JSON object, "commoditys" is there but not an array of objects, or
// the text is past the configuration bound.
std::optional<BonusCode> ReadBonusCode(const std::string& code);
// The 36-character 8-4-4-4-12 hexadecimal form.
bool IsGuidText(const std::string& text);

}  // namespace kestova

namespace kestova::KestovaHelper2 {

// Applies a code: items, level and id are applied and saved together before the received-items box
// shows; only the room re-entry waits for the box to close.
void ShowMessageBonus(const std::string& code);
bool IsLoadData(const std::string& code);
std::string PackageConfigToString(int level, const std::string& playerId, const BoosterPackageConfig& packageConfig);

}  // namespace kestova::KestovaHelper2
