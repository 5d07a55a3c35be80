// Command-line options of the kestova executable.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kestova::app {

struct AppOptions {
    bool headless = false;
    int frames = -1;  // -1: run until the window closes
    uint64_t seed = 0;
    bool seedGiven = false;
    std::string contentDir;
    // Writes the last frame here as PNG, drawn without a display.
    std::string screenshotPath;
    // Opens this level's board instead of the sprite test scene; 0 for none.
    int level = 0;
    // Opens this room's screen on the saved game; empty for none.
    std::string room;
    // Root address of the back-end ("http://127.0.0.1:8080"); the six services live under it. Empty: the
    // local settings' addresses.
    std::string backend;
    // The player's own folder (the social session, caches); two games with two folders are two players.
    std::string dataDir;
    // Developer builds: the automatic level player plays this shipped level number or level file
    // `aiRuns` times (0 plays once) and writes its table; empty for none.
    std::string aiPlay;
    int aiRuns = 1;
};

struct ParseResult {
    std::optional<AppOptions> options;
    std::string error;  // set when options is empty
    bool help = false;  // --help: print the usage and stop
};

ParseResult ParseAppOptions(const std::vector<std::string>& args);
const char* AppUsage();

}  // namespace kestova::app
