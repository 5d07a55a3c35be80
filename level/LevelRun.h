// A level from the press of play to its single result: what is spent, given back, advanced and opened next.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/model/LevelConfig.h"
#include "level/LevelRoad.h"
#include "level/LevelStartScene.h"
#include "level/PlayData.h"

namespace engine {
class Random;
}

namespace kestova::KestovaHelper2 {

// Opens the current level's start popup, or a toast when its file is missing or too new.
void JoinPlayLevel();

}  // namespace kestova::KestovaHelper2

namespace kestova::KestovaHelper3 {

void JoinPlaying(const std::string& type, int level, const LevelConfig& levelConfig,
                 const std::vector<std::string>& boosters, const std::vector<std::string>& boosters_rewards);
// The pieces a pre-level booster drops on the board.
std::vector<std::string> BoosterPieces(const std::string& booster, engine::Random& random);
// The start popup whose play button starts this run.
void OpenStartPopup(StartPopupArgs args);
// The result handler of a run.
void PlayCompleted(const LevelRunState& run, const PlayData& data);

}  // namespace kestova::KestovaHelper3
