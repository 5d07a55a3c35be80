// Plays one level headless on the fixed-step clock with a move policy and reports the run.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/boosters/AutoMoves.h"

namespace kestova {

struct RunOptions {
    int level = 1;          // a shipped level, used when `levelFile` is empty
    std::string levelFile;  // a level file from outside the shipped content
    uint64_t seed = 1;
    MovePolicy policy = MovePolicy::Greedy;
    bool trace = false;
    // Longest the board may stay unsettled, or idle without a move, in game seconds.
    float watchdogSeconds = 20;
    // Longest a whole run may last in game seconds, so that a level of endless moves or time ends too.
    float maxGameSeconds = 1800;
};

struct RunReport {
    bool refused = false;   // the level could not be read or cannot be played
    bool watchdog = false;  // the board stayed unsettled past the limit
    bool won = false;
    int movesUsed = 0;
    int movesLeft = 0;
    int goalsLeft = 0;  // pieces still wanted by the goals at the end, summed over the goals
    // Special pieces formed by matches: a match that clears with a special piece forming on its cell.
    int specials = 0;
    // No-move shuffles the board started, the one that gives the level up included.
    int shuffles = 0;
    // Matches cleared on a later frame than a move's first clearing (a swap's own matches or a fired
    // piece): those of falling and refilled pieces, of effects' aftermath and of a shuffle's detection
    // pass; matches the board clears before the first move count too.
    int cascades = 0;
    int frames = 0;  // fixed 1/60 s frames from the level's opening to its end
    double GameSeconds() const { return frames / 60.0; }
    std::vector<std::string> trace;  // one line per board event
};

class BoardTemplates;
class LevelConfig;

// The level file as the first run of a batch read it; later runs of the same level play copies.
struct LevelCache {
    int level = 0;
    std::string levelFile;
    std::shared_ptr<const LevelConfig> read;
    bool playable = false;  // it passed the playable check against the shipped support table
};

// Reads the shipped content for this one run.
RunReport RunLevel(const RunOptions& options);
// Plays on content read once for many runs: its templates and decoded sprites are reused.
RunReport RunLevel(const RunOptions& options, BoardTemplates& content);
// Also reads the level file only once for many runs.
RunReport RunLevel(const RunOptions& options, BoardTemplates& content, LevelCache& cache);

}  // namespace kestova
