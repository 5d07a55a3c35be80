// The game executable: a window with the scene, or a headless run of a fixed number of frames.
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/BackendOption.h"
#include "app/BoardScene.h"
#include "app/GameWindow.h"
#include "app/ProcessStart.h"
#include "app/RoomWindow.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = kestova::app::ParseAppOptions(args);
    if (parsed.help) {
        std::printf("%s\n", kestova::app::AppUsage());
        return 0;
    }
    if (!parsed.options) {
        std::fprintf(stderr, "%s\n%s\n", parsed.error.c_str(), kestova::app::AppUsage());
        return kestova::app::kExitBadArguments;
    }
    engine::SetLogMainThread();
    auto o = *parsed.options;
    // Without --seed every run plays differently.
    if (!o.seedGiven) o.seed = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    engine::LogInfo("seed " + std::to_string(o.seed));
    if (!o.dataDir.empty()) engine::Folders::Instance().SetPersistentDataPath(o.dataDir);
    // Without a display SDL would fall back to a window nobody sees, running until killed.
    const bool drawsOnScreen = !o.headless && o.screenshotPath.empty();
    if (drawsOnScreen && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY") && !std::getenv("SDL_VIDEODRIVER")) {
        std::fprintf(stderr, "No display to open the window on: set DISPLAY, or use --headless or --screenshot\n");
        return kestova::app::kExitFailed;
    }
    if (auto problem = kestova::app::SettleContentFolder(o); !problem.empty()) {
        std::fprintf(stderr, "%s\n", problem.c_str());
        return kestova::app::kExitFailed;
    }
    // The store comes before anything reads the saved game: progress and purchases outlive the run.
    const auto savedGame = kestova::app::InstallSavedGame();
    if (savedGame.exitCode != 0) {
        std::fprintf(stderr, "%s\n", savedGame.message.c_str());
        return savedGame.exitCode;
    }
    if (o.level > 0) return kestova::app::RunBoardScene(o);
    if (!o.room.empty()) return kestova::app::RunRoomWindow(o);
    return kestova::app::RunGame(o);
}
