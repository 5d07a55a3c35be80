/*
 * Compares the server's date with the one stamped in the saved game; any difference, earlier or
 * later, counts as a new day.
 */
#include "framework/backend/KestovaHelper3.h"

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "framework/GameDataHelper.h"
#include "framework/backend/ServerHelper.h"

namespace kestova {

void KestovaHelper3::ClearDailyData() {
    const engine::Clock& clock = engine::World::Current()->clock();
    auto& data = GameDataHelper::Get();
    const engine::DateTime today = ServerHelper::Now().Date();
    // A game without a stamp falls back to today, so its first call clears and counts nothing.
    const Json stamped = data.GetGroupValue(kDailyGroup, kTicksKey, SavedValue::Date(today, clock));
    if (SavedValue::ToDate(stamped, clock).Date() != today) {
        // Clearing comes first because the stamp lies in the same group.
        data.ClearValue(kDailyGroup);
        data.SetGroupValue(kDailyGroup, kTicksKey, SavedValue::Date(today, clock));
        data.SetValue(kPlayDailyKey, SavedValue::ToInt(data.GetValue(kPlayDailyKey, 0)) + 1);
    }
    data.SetGroupValue(kDailyGroup, kTicksKey, SavedValue::Date(today, clock));
    data.Save();
}

}  // namespace kestova
