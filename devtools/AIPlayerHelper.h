// Starts the automatic level player: one level played a given number of times on its own, from the
// title screen on, and the results written to a table named after the level.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "board/model/LevelConfig.h"
#include "level/PlayData.h"

namespace kestova {

class AIPlayerHelper {
public:
    static constexpr const char* kPlayType = "TryPlay";
    static constexpr const char* kLevelLabel = "Canvas/Background/left/level";

    // How a series ended, for a caller that turns it into an exit code.
    struct Outcome {
        // No run started: the last room's configuration or bundles failed ("Try Play Faild").
        bool stopped = false;
        // The table reached its file.
        bool written = false;
        int runs = 0;
        // Runs the watchdog ended as lost.
        int watchdogRuns = 0;
        std::filesystem::path file;
        bool ok() const { return !stopped && written && watchdogRuns == 0; }
    };
    using Finished = std::function<void(const Outcome&)>;

    // Returns at once; the runs follow on the main loop. `totalNumber` below 1 plays one run. When the
    // last run has ended the table is written and the application quits; `finished` hears first, also
    // when the series stops.
    static void StartAILogic(const LevelConfig& levelConfig, int level, int totalNumber, Finished finished = {});

    // The table: the win rate and the average moves left, then one line per run in the order they ended.
    static std::string ResultText(const std::vector<PlayData>& playDatas);
    // "Output/{level}.csv" under the game's data folder.
    static std::filesystem::path ResultFile(int level);
    // The shortest general form of up to seven significant digits ("1", "0.5", "0.6666667").
    static std::string FormatSingle(float value);
};

}  // namespace kestova
