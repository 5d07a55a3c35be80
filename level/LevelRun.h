// A level from the press of play to its single result: what is spent, given back, advanced and opened next.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/model/LevelConfig.h"
#include "framework/SingletonClass.h"
#include "level/PlayData.h"

namespace engine {
class Random;
}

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

// What the press of play took, so that only that is given back.
struct LevelRunState {
    std::string type;
    int level = 0;
    LevelConfig levelConfig;
    std::vector<std::string> boosters;
    std::vector<std::string> boosters_rewards;
    std::vector<std::string> pieces;
    // The pre-level boosters that lost a unit (none in free use) and whether a life was taken.
    std::vector<std::string> spentBoosters;
    bool lifeTaken = false;
    double playLevelTime = 0;
    double startTime = 0;
};

// One level run per press: later presses do nothing until the start popup restarts or the lives
// popup closes without a life.
class LevelRoad : public SingletonClass<LevelRoad> {
public:
    bool pressed = false;
    // The run waiting for its result, for tests and tools.
    std::optional<LevelRunState> running;
};

}  // namespace kestova

namespace kestova::KestovaHelper2 {

// Opens the current level's start popup, or a toast when its file is missing or too new.
void JoinPlayLevel();

}  // namespace kestova::KestovaHelper2

namespace kestova::KestovaHelper3 {

void JoinPlaying(const std::string& type, int level, const LevelConfig& levelConfig,
                 const std::vector<std::string>& boosters, const std::vector<std::string>& boosters_rewards);
// The pieces a pre-level booster drops on the board.
std::vector<std::string> BoosterPieces(const std::string& booster, engine::Random& random);
// The result handler of a run.
void PlayCompleted(const LevelRunState& run, const PlayData& data);

}  // namespace kestova::KestovaHelper3
