#include "app/GameWindow.h"

#include <memory>

#include "app/BackendOption.h"
#include "app/ContentBundles.h"
#include "app/KestovaSplash.h"
#include "app/SdlLifecycle.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/NullBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiSystem.h"

namespace kestova::app {

int RunGame(const AppOptions& options) {
    if (!options.contentDir.empty()) SetContentFolder(options.contentDir);
    engine::World world(engine::WorldOptions{options.seed, nullptr});
    PointAtBackend(options);
    const bool offscreen = !options.screenshotPath.empty();
    std::unique_ptr<engine::RenderBackend> backend;
    engine::SdlBackend* sdl = nullptr;
    if (options.headless) {
        backend = std::make_unique<engine::NullBackend>();
    } else {
        auto window = engine::SdlBackend::Create({"Kestova", {kGameWidth, kGameHeight}, offscreen});
        if (!window) return 1;
        sdl = window.get();
        backend = std::move(window);
    }
    engine::InputSystem input(world);
    engine::RenderSystem render(world, std::move(backend));
    engine::TweenRunner tweens(world);
    // The interface system sits on its own object: the touch lock switches the event system's off.
    world.CreateObject("UiSystem").AddComponent<engine::ui::UiSystem>().AttachRenderSystem(render);
    world.CreateObject("EventSystem").AddComponent<engine::ui::EventSystem>();
    world.CreateObject("KestovaSplash").AddComponent<KestovaSplash>();
    world.RaiseStart();
    if (options.headless || offscreen) {
        engine::RunFrames(world, std::max(1, options.frames));
        world.RaiseQuit();
        if (!offscreen) {
            engine::LogInfo("headless run finished after " + std::to_string(world.time().frameCount) + " frames");
            return 0;
        }
        if (!render.SaveScreenshot(options.screenshotPath)) {
            engine::LogError("Cannot write the screenshot " + options.screenshotPath);
            return 1;
        }
        engine::LogInfo("frame " + std::to_string(world.time().frameCount) + " written to " + options.screenshotPath);
        return 0;
    }
    RunWindowFrames(world, *sdl, input, options.frames);
    return 0;
}

}  // namespace kestova::app
