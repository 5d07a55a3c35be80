/*
 * Reads a timed event's state from one group of the saved game on each call and caches nothing.
 * The event runs while its flag is set and its end lies ahead of the server helper's time.
 */
#include "economy/PassLevelRewardLevelHelper.h"

#include <nlohmann/json.hpp>

#include "economy/CurrentLevel.h"
#include "engine/core/World.h"
#include "framework/GameDataHelper.h"
#include "framework/SaleConfigs.h"
#include "framework/backend/ServerHelper.h"

namespace kestova::PassLevelRewardLevelHelper {

namespace {
Json Value(const char* key, Json fallback) { return GameDataHelper::Get().GetGroupValue(kGroup, key, fallback); }
}  // namespace

bool IsRunning() {
    return SavedValue::ToBool(Value("_Enable", false)) && TimeSpan().ticks > 0;
}

engine::TimeSpan TimeSpan() {
    const engine::DateTime end = SavedValue::ToDate(Value("_EndTicks", Json()), engine::World::Current()->clock());
    return end - ServerHelper::Now();
}

int GetLevel() { return SavedValue::ToInt(Value("_Level", 0)); }

void Close(bool save) {
    GameDataHelper::Get().SetGroupValue(kGroup, "_Enable", false);
    if (save) GameDataHelper::Get().Save();
}

bool Open(bool) { return false; }

bool Reward() {
    auto config = BehaveConfig::GetDefault();
    const int goal = config ? config->PassLevelRewardLevel : 0;
    // Progress must exceed the goal: with a goal of 5 and a saved level of 10, level 15 still
    // refuses and 16 opens the screen.
    if (!IsRunning() || KestovaHelper2::GetLastPlayLevel() - GetLevel() <= goal) return false;
    return ShowScene() != nullptr;
}

}  // namespace kestova::PassLevelRewardLevelHelper
