/*
 * Reads the piggy bank's saved values and relates them to the configured tiers. The saved index
 * selects a tier, and that tier's FullCoins limits the amount and decides whether the bank is
 * full. Nothing is kept here between calls, so each answer reflects the saved data at that moment.
 */
#include "ui/SafeRules.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"

namespace kestova::KestovaHelper2 {

namespace {

// Saved numbers are doubles; the bank keeps whole amounts well inside 64 bits.
int64_t Whole(const char* key) {
    const double v = SavedValue::ToDouble(GameDataHelper::Get().GetGroupValue(kSafeGroup, key, Json(0)));
    // NaN would pass through the clamp, and casting it to an integer is undefined.
    if (std::isnan(v)) return 0;
    return static_cast<int64_t>(std::clamp(v, -9.0e15, 9.0e15));
}

}  // namespace

SafeItemConfig SafeTier() {
    const auto config = SafeConfig::GetDefault();
    if (!config || config->Configs.empty()) {
        engine::LogError("SafeConfig has no tiers; the piggy bank stays off");
        return {};
    }
    const int64_t index = Whole("Index");
    // With three tiers, a saved index of 5 selects the last one and -1 the first.
    const size_t at = static_cast<size_t>(std::clamp<int64_t>(index, 0, int64_t(config->Configs.size()) - 1));
    return config->Configs[at];
}

int64_t SafeAmount() {
    const int64_t number = Whole("Number");
    return std::clamp<int64_t>(number, 0, SafeTier().FullCoins);
}

bool SafeEnabled() {
    return SavedValue::ToBool(GameDataHelper::Get().GetGroupValue(kSafeGroup, "Enable", Json(false)));
}

int64_t SafeSaved(const char* key) { return Whole(key); }

int32_t SafeFullCoins() { return SafeTier().FullCoins; }

bool IsSafeFull(int64_t number) { return number >= int64_t(SafeFullCoins()); }

bool IsSafeFull() {
    return IsSafeFull(Whole("Number"));
}

}  // namespace kestova::KestovaHelper2
