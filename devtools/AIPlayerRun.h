// The automatic level player as a run of the game from the command line of a developer build: the
// game's world, headless or in a window, played on fixed 1/60 s steps until the series ends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "board/model/LevelConfig.h"

namespace engine {
class World;
}

namespace kestova {

struct AIRunOptions {
    // A shipped level's number, or a level file from outside the shipped content.
    std::string level;
    int runs = 1;
    bool headless = false;
    uint64_t seed = 1;
    std::filesystem::path contentDir;
    // A headless series still going after this many frames ends as failed; -1: enough for every run.
    long long maxFrames = -1;
};

// The level to play and the number its table is named after.
struct AILevel {
    LevelConfig config;
    int number = 0;
};

// The level the options name, read and checked as the level runner reads and checks it: a shipped
// level by number, or a file from outside; none (logged) when it is missing, broken or unplayable.
std::optional<AILevel> ReadAILevel(const std::string& level, const std::filesystem::path& contentDir);

// Connects the game in `world` (content, every folder's hooks, the start's first bundles) and runs
// `ready` once it can show its title screen.
using AIGameInstall = std::function<void(engine::World& world, std::function<void()> ready)>;

// Exit code: 0 when every run ended on its own and the table was written; 1 when the series stopped,
// a run was ended by the watchdog, the table could not be written or a headless run ran out of frames;
// 2 when the level is refused.
int RunAIPlayer(const AIRunOptions& options, const AIGameInstall& install);

}  // namespace kestova
