// The level run that a press of play started, shared by the start popup and the run's result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "board/model/LevelConfig.h"
#include "framework/SingletonClass.h"

namespace kestova {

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
