#include "app/GameWindow.h"

#include <cstdio>

#include "app/BackendOption.h"
#include "app/ContentBundles.h"
#include "app/KestovaSplash.h"
#include "app/SdlLifecycle.h"
#include "app/StartFailure.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/GameStage.h"

namespace kestova::app {
namespace {

int Failed() {
    std::fprintf(stderr, "%s\n", StartFailure().c_str());
    return 1;
}

}  // namespace

int RunGame(const AppOptions& options) {
    if (!options.contentDir.empty()) SetContentFolder(options.contentDir);
    engine::World world(engine::WorldOptions{options.seed, nullptr});
    PointAtBackend(options);
    const bool offscreen = !options.screenshotPath.empty();
    auto stage = GameStage::Open(world, {options.headless, {"Kestova", {kGameWidth, kGameHeight}, offscreen}});
    if (!stage) return 1;
    stage->AddInterfaceSystems();
    world.CreateObject("KestovaSplash").AddComponent<KestovaSplash>();
    world.RaiseStart();
    if (options.headless || offscreen) {
        // Stops early when the start fails.
        engine::RunFrames(world, std::max(1, options.frames));
        if (!world.quitRequested()) world.RaiseQuit();
        if (!StartFailure().empty()) return Failed();
        if (!offscreen) {
            engine::LogInfo("headless run finished after " + std::to_string(world.time().frameCount) + " frames");
            return 0;
        }
        if (!stage->render().SaveScreenshot(options.screenshotPath)) {
            engine::LogError("Cannot write the screenshot " + options.screenshotPath);
            return 1;
        }
        engine::LogInfo("frame " + std::to_string(world.time().frameCount) + " written to " + options.screenshotPath);
        return 0;
    }
    RunWindowFrames(world, *stage->window(), stage->input(), options.frames);
    return StartFailure().empty() ? 0 : Failed();
}

}  // namespace kestova::app
