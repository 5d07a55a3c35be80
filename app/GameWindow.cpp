#include "app/GameWindow.h"

#include "app/BackendOption.h"
#include "app/ContentBundles.h"
#include "app/KestovaSplash.h"
#include "app/SdlLifecycle.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/GameStage.h"

namespace kestova::app {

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
        engine::RunFrames(world, std::max(1, options.frames));
        world.RaiseQuit();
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
    return 0;
}

}  // namespace kestova::app
