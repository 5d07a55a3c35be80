// The daily bonus rules: the days since the last claim, the next package and the room-entry step.
#pragma once

#include <vector>

#include "framework/EconomyConfigs.h"

namespace kestova::KestovaHelper3 {

inline constexpr const char* kRowdayGroup = "RowdayReward";
inline constexpr const char* kDailyBonusScene = "Scenes/DailyBonusScene.prefab";

// Whole calendar days from the last claim's date to today's (server clock); 1 for a new player.
int RowdayRewardDays();
// The saved ladder position, 0 when outside 0 .. packages - 1.
int Rowday();
// The package of the next claim; an empty one when none is configured.
BoosterPackageConfig NextDailyBonusBooster();
// The configured packages: seven, one a day.
const std::vector<BoosterPackageConfig>& DailyPackages();
// The day the room entry offers, 1 to the number of packages; 0 when none is due.
int OfferedDay();

}  // namespace kestova::KestovaHelper3
