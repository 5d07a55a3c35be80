// A won level's reward as the saved game holds it until it is granted.
#pragma once

#include <optional>
#include <string>

namespace kestova {

// A won level's coins, money and tokens, saved with the level it advanced until they are granted.
struct LevelReward {
    static constexpr const char* kGroup = "levelReward";
    int coins = 0;
    int money = 0;
    int tokens = 0;

    // The record in the saved game, none when there is none; a bad field reads 0 (logged).
    static std::optional<LevelReward> Pending();
    // Written in memory; the save that advances the level stores it.
    static void Record(const LevelReward& reward);
    // One item granted: its count added and its field of the record zeroed, in memory, so that any
    // save in between holds either the record or the grant.
    static void GrantItem(const std::string& booster, int count);
    // Grants what is left of the record, removes it and saves; false when there was none.
    static bool GrantPending();
};

}  // namespace kestova
