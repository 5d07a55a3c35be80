// The player summary row written once per start to the analytics table "BrivoltPlayer".
#pragma once

#include "framework/backend/AnalyticsHelper.h"

namespace kestova::KestovaHelper {

inline constexpr const char* kPlayerTable = "BrivoltPlayer";

// The row from the saved game, the current player and the inventory.
AnalyticsDict PlayerSummary();
// Stores the install date on the first call, then queues the row; the analytics writer retries it.
void UploadPlayer();

}  // namespace kestova::KestovaHelper
