/*
 * Takes the automatic player from its options to an exit code. The level is read and checked
 * first, then a world and its stage are opened and the game is installed into them, and the series
 * starts once the game reports ready. From there the world advances in fixed steps until it quits,
 * either headless with a frame limit or in a window at real-time pace. The result travels back
 * through `outcome`, which the series fills in during those steps and which is read after the
 * loop.
 */
#include "devtools/AIPlayerRun.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "board/model/ContentAssets.h"
#include "board/model/LevelFiles.h"
#include "devtools/AIPlayer.h"
#include "devtools/AIPlayerHelper.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/SdlBackend.h"
#include "framework/GameStage.h"

namespace kestova {
namespace {

constexpr engine::PixelSize kWindow{1280, 720};
// The title screen and its bundles, at most.
constexpr long long kLoadingFrames = 120 * 60;

// Accepts digits alone, so signs and spaces are refused, while "007" gives 7. The limit of nine
// digits keeps std::stoi in range, as 999999999 fits a 32-bit int. On refusal `out` is left
// untouched.
bool WholeNumber(const std::string& text, int& out) {
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos) return false;
    out = std::stoi(text);
    return true;
}

// Steps at 1/60 s a frame, each frame shown no sooner than its time comes, until the world quits.
void RunPacedWindow(engine::World& world, engine::SdlBackend& sdl, engine::InputSystem& input) {
    using Clock = std::chrono::steady_clock;
    const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(engine::kDefaultFixedStep));
    auto next = Clock::now();
    while (!world.quitRequested()) {
        SDL_Event event;
        // The whole queue is emptied before the step, so input that has already arrived counts in
        // this frame.
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_QUIT ||
                (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE)) {
                world.RaiseQuit();
                // Leaves only the event loop; the test after it keeps the world from stepping once
                // more.
                break;
            }
            // The window size and the output size are both passed on because they can differ on
            // high-density displays.
            engine::PixelSize window;
            SDL_GetWindowSize(sdl.window(), &window.width, &window.height);
            input.HandleSdlEvent(event, sdl.OutputSize(), window);
        }
        if (world.quitRequested()) break;
        world.Step(engine::kDefaultFixedStep);
        next += frame;
        const auto now = Clock::now();
        // After a stall the frames go on from now rather than racing to catch up.
        if (next < now) next = now;
        std::this_thread::sleep_until(next);
    }
}

}  // namespace

std::optional<AILevel> ReadAILevel(const std::string& level, const std::filesystem::path& contentDir) {
    ContentAssets assets(contentDir);
    AILevel read;
    std::optional<LevelConfig> file;
    std::string name = level;
    // A plain number names a shipped level; other text is taken as a file path.
    if (WholeNumber(level, read.number)) {
        name = LevelFileName("Normals", read.number);
        file = LoadLevel(assets, "Normals", read.number);
        if (!file) engine::LogError("Level " + name + " cannot be opened");
    } else {
        file = ReadLevelFile(level);
        // The table of a file named by its number ("12.json") is named after that number.
        if (!WholeNumber(std::filesystem::path(level).stem().string(), read.number)) read.number = 0;
    }
    std::optional<SupportConfig> support = LoadSupportConfig(assets);
    // The two tests for a value come first, because IsPlayable is given what the optionals hold.
    if (!file || !support || !IsPlayable(*file, *support, name)) return std::nullopt;
    read.config = std::move(*file);
    return read;
}

int RunAIPlayer(const AIRunOptions& options, const AIGameInstall& install) {
    std::optional<AILevel> level = ReadAILevel(options.level, options.contentDir);
    if (!level) {
        engine::LogError("The automatic player refuses level " + options.level);
        return 2;
    }
    engine::World world(engine::WorldOptions{options.seed, nullptr});
    auto stage = GameStage::Open(world, {options.headless, {"Kestova automatic player", kWindow, false}});
    if (!stage) return 1;
    stage->AddInterfaceSystems();
    // The callbacks below keep references to this and other locals, so the world has to be stepped
    // before this function returns.
    std::optional<AIPlayerHelper::Outcome> outcome;
    const int runs = options.runs;
    const bool headless = options.headless;
    install(world, [&world, &outcome, &level, runs, headless] {
        AIPlayerHelper::StartAILogic(level->config, level->number, runs,
                                     [&world, &outcome, headless](const AIPlayerHelper::Outcome& end) {
                                         // Copied, since `end` refers to a local of the series
                                         // code that is gone after the callback.
                                         outcome = end;
                                         // A stopped series leaves its title screen up in a window.
                                         if (end.stopped && headless) world.RaiseQuit();
                                     });
    });
    world.RaiseStart();
    if (headless) {
        // Never a hang: a bundle that never comes, or a run past every watchdog, still ends the series.
        const long long limit = options.maxFrames >= 0
                                    ? options.maxFrames
                                    : (long long)(std::max(1, runs)) * (long long)((AIPlayer::kRunSeconds + 60) * 60) +
                                          kLoadingFrames;
        // By default one run gets (1800 + 60) * 60 + 7200 = 118800 frames. A count below 1 is
        // raised to 1, matching the series, which then plays one run.
        for (long long n = 0; !world.quitRequested() && n < limit; ++n) world.Step(engine::kDefaultFixedStep);
        if (!world.quitRequested()) {
            engine::LogError("The automatic player's series had not ended after " + std::to_string(limit) +
                             " frames");
            world.RaiseQuit();
        }
    } else {
        RunPacedWindow(world, *stage->window(), stage->input());
    }
    // Still empty when the window was closed or the frames ran out before the series reported.
    if (!outcome) return 1;
    if (outcome->watchdogRuns > 0)
        engine::LogError("The automatic player: " + std::to_string(outcome->watchdogRuns) +
                         " runs were ended by the watchdog");
    return outcome->ok() ? 0 : 1;
}

}  // namespace kestova
