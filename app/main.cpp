// The game executable: a window with the scene, or a headless run of a fixed number of frames.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/BackendOption.h"
#include "app/ContentBundles.h"
#include "app/GameWindow.h"
#include "app/GameWiring.h"
#include "app/ProcessStart.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#if KESTOVA_DEVTOOLS
#include "board/model/ContentAssets.h"
#include "devtools/AIPlayerRun.h"
#include "devtools/DeveloperAccess.h"
#include "social/inbox/InboxHooks.h"
#endif

namespace {

int RunAutomaticPlayer(const kestova::app::AppOptions& o) {
#if KESTOVA_DEVTOOLS
    if (!o.contentDir.empty()) kestova::app::SetContentFolder(o.contentDir);
    kestova::app::PointAtBackend(o);
    kestova::AIRunOptions run;
    run.level = o.aiPlay;
    run.runs = o.aiRuns;
    run.headless = o.headless;
    run.seed = o.seed;
    run.contentDir = o.contentDir.empty() ? kestova::ContentAssets::DefaultContentDir()
                                          : std::filesystem::path(o.contentDir);
    return kestova::RunAIPlayer(run, &kestova::app::InstallGameAndTexts);
#else
    (void)o;
    std::fprintf(stderr, "--ai-play needs a developer build (cmake -DKESTOVA_DEVTOOLS=ON)\n");
    return kestova::app::kExitBadArguments;
#endif
}

}  // namespace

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
#if KESTOVA_DEVTOOLS
    // A developer build: the back-end can open the developer panel with its operator notice.
    const std::filesystem::path contentDir =
        o.contentDir.empty() ? kestova::app::ContentFolder() : std::filesystem::path(o.contentDir);
    kestova::InboxHooks::Get().developerPanel =
        [contentDir](const Zandrell::ProtoData::Message::Message& notice) {
            return kestova::DeveloperAccess::OpenPanel(notice, contentDir);
        };
#endif
    if (!o.aiPlay.empty()) return RunAutomaticPlayer(o);
    return kestova::app::RunGame(o);
}
