/*
 * Runs the game window's frame loop and sorts what SDL reports. On each pass the loop drains the
 * event queue and offers each event to the lifecycle step first; the input step gets only what
 * that one declined. Then the driver ticks the world once. The world's quit flag is the shared
 * signal: once it is raised, no further frame starts.
 */
#include "app/SdlLifecycle.h"

#include <algorithm>

#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/input/InputSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/SdlBackend.h"
#include "engine/ui/EventSystem.h"
#include "framework/GameStage.h"

namespace kestova::app {

// The result tells the caller whether the event is used up. A window event with no case here, such
// as a size change, gives false and goes on to the loop's own handling.
bool DeliverLifecycleEvent(engine::World& world, const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING:
            world.RaiseQuit();
            return true;
        case SDL_APP_WILLENTERBACKGROUND:
            world.RaisePause(true);
            return true;
        case SDL_APP_DIDENTERFOREGROUND:
            world.RaisePause(false);
            return true;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    world.RaiseFocus(false);
                    return true;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    world.RaiseFocus(true);
                    return true;
                // On the desktop, minimising stands in for going to the background.
                case SDL_WINDOWEVENT_MINIMIZED:
                    world.RaisePause(true);
                    return true;
                case SDL_WINDOWEVENT_RESTORED:
                    world.RaisePause(false);
                    return true;
                case SDL_WINDOWEVENT_CLOSE:
                    world.RaiseQuit();
                    return true;
                default:
                    return false;
            }
        default:
            return false;
    }
}

void DeliverInputEvent(engine::World& world, engine::InputSystem& input, const SDL_Event& event,
                       engine::PixelSize screen, engine::PixelSize window) {
    input.HandleSdlEvent(event, screen, window);
    // Without this a text field never sees a letter in the window.
    if (event.type == SDL_TEXTINPUT || event.type == SDL_KEYDOWN)
        if (auto* events = engine::ui::EventSystem::Find(world)) events->HandleSdlEvent(event);
}

void RunWindowFrames(engine::World& world, engine::SdlBackend& sdl, engine::RenderSystem& render,
                     engine::InputSystem& input, int frames) {
    engine::RealTimeDriver driver(world);
    // Vsync paces only frames that are presented; a still screen presents none.
    driver.CapRate(1.0 / 60.0);
    // The limit is compared with the world's own frame count, not with the passes made here: a
    // world that has already run 10 frames gets 5 more from `frames` 15 and none from 10.
    while (!world.quitRequested() && (frames < 0 || world.time().frameCount < frames)) {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            // Uncovered, shown or resized: the window's pixels may be gone.
            if (event.type == SDL_WINDOWEVENT) render.RedrawNextFrame();
            // The redraw request has to come before this, or a restored or refocused window would
            // skip it.
            if (DeliverLifecycleEvent(world, event)) continue;
            if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                sdl.SyncWithWindow();
            }
            engine::PixelSize window;
            // On a high-density display the window's size and the output's size in pixels can
            // differ, so the input step gets both.
            SDL_GetWindowSize(sdl.window(), &window.width, &window.height);
            DeliverInputEvent(world, input, event, sdl.OutputSize(), window);
        }
        if (world.quitRequested()) break;
        driver.Tick();
    }
    // When the frame limit ended the loop, the world has not yet been told to quit.
    if (!world.quitRequested()) world.RaiseQuit();
    engine::LogInfo("the window drew " + std::to_string(render.presentedFrames()) + " of " +
                    std::to_string(world.time().frameCount) + " frames");
}

}  // namespace kestova::app
