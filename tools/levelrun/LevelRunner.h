// Plays one level headless on the fixed-step clock with a move policy and reports the run.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestova {

enum class MovePolicy { Random, Greedy };

struct RunOptions {
    int level = 1;          // a shipped level, used when `levelFile` is empty
    std::string levelFile;  // a level file from outside the shipped content
    uint64_t seed = 1;
    MovePolicy policy = MovePolicy::Greedy;
    bool trace = false;
    // Longest the board may stay unsettled, or idle without a move, in game seconds.
    float watchdogSeconds = 20;
};

struct RunReport {
    bool refused = false;   // the level file could not be read
    bool watchdog = false;  // the board stayed unsettled past the limit
    bool won = false;
    int movesUsed = 0;
    int movesLeft = 0;
    int goalsLeft = 0;
    int specials = 0;
    int shuffles = 0;
    int cascades = 0;
    int frames = 0;
    double GameSeconds() const { return frames / 60.0; }
    std::vector<std::string> trace;  // one line per board event
};

RunReport RunLevel(const RunOptions& options);

}  // namespace kestova
