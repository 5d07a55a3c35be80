/*
 * Keeps a won level's reward in the saved game and moves it into the inventory. Record writes the
 * three counts, and GrantItem adds one item and zeroes its field, so Pending afterwards reads only
 * what is still owed. GrantPending pays that rest, for example 0 coins, 20 money and 3 tokens once
 * the coins were granted. The saved record is what links these calls.
 */
#include "level/LevelReward.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"

namespace kestova {
namespace {

using Json = nlohmann::json;

const char* const kRewardFields[][2] = {
    {"booster_coins", "coins"}, {"booster_money", "money"}, {"booster_build_activity", "tokens"}};

// A saved count: a whole number from 0 up, anything else 0 (logged).
int ReadField(const Json& record, const char* key) {
    const Json v = record.is_object() && record.contains(key) ? record[key] : Json();
    if (v.is_number()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && d >= 0 && d <= 2147483647.0) return int(d);
    }
    engine::LogError(std::string("Saved level reward: \"") + key + "\" is not a count; granted as 0");
    return 0;
}

}  // namespace

std::optional<LevelReward> LevelReward::Pending() {
    auto& data = GameDataHelper::Get();
    // A damaged record still counts as pending, with zeros for what cannot be read, so
    // GrantPending gets to remove it.
    if (!data.HasValue({kGroup})) return std::nullopt;
    const Json record = data.GetValue(kGroup, Json());
    if (!record.is_object()) engine::LogError("Saved level reward is not a record; granted as 0");
    return LevelReward{ReadField(record, "coins"), ReadField(record, "money"), ReadField(record, "tokens")};
}

void LevelReward::Record(const LevelReward& reward) {
    GameDataHelper::Get().SetValue(
        kGroup, Json{{"coins", reward.coins}, {"money", reward.money}, {"tokens", reward.tokens}});
}

void LevelReward::GrantItem(const std::string& booster, int count) {
    auto& data = GameDataHelper::Get();
    for (const auto& [id, field] : kRewardFields) {
        if (booster != id) continue;
        if (count > 0) BoosterHelper::Inventory()->AppendBooser(booster, count);
        Json record = data.GetValue(kGroup, Json());
        // Without a record the count is still added, and no record is created.
        if (record.is_object()) {
            record[field] = 0;
            data.SetValue(kGroup, record);
        }
    }
}

bool LevelReward::GrantPending() {
    const std::optional<LevelReward> reward = Pending();
    if (!reward) return false;
    GrantItem("booster_coins", reward->coins);
    GrantItem("booster_money", reward->money);
    GrantItem("booster_build_activity", reward->tokens);
    auto& data = GameDataHelper::Get();
    // Removal and save come before the notifications, so a listener that calls GrantPending again
    // finds nothing left to pay.
    data.ClearValue(kGroup);
    data.Save();
    for (const auto& [id, field] : kRewardFields) BoosterHelper::onChanged.Invoke(id, true);
    return true;
}

}  // namespace kestova
