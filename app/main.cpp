// The game executable: a window with the scene, or a headless run of a fixed number of frames.
#include <SDL.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "app/AppOptions.h"
#include "app/SdlLifecycle.h"
#include "engine/core/FrameDriver.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace {

int RunHeadless(const kestova::app::AppOptions& o) {
    engine::World world(engine::WorldOptions{o.seed, nullptr});
    world.RaiseStart();
    engine::RunFrames(world, o.frames);
    world.RaiseQuit();
    engine::LogInfo("headless run finished after " + std::to_string(world.time().frameCount) + " frames");
    return 0;
}

int RunWindow(const kestova::app::AppOptions& o) {
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        engine::LogError(std::string("SDL could not start: ") + SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Kestova", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 960, 540,
                                          SDL_WINDOW_RESIZABLE);
    if (!window) {
        engine::LogError(std::string("no window: ") + SDL_GetError());
        SDL_Quit();
        return 1;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);

    int code = 0;
    {
        engine::World world(engine::WorldOptions{o.seed, nullptr});
        engine::RealTimeDriver driver(world);
        world.RaiseStart();
        while (!world.quitRequested() && (o.frames < 0 || world.time().frameCount < o.frames)) {
            SDL_Event event;
            while (SDL_PollEvent(&event)) kestova::app::DeliverLifecycleEvent(world, event);
            if (world.quitRequested()) break;
            Uint64 begin = SDL_GetTicks64();
            driver.Tick();
            std::string title = "Kestova - frame " + std::to_string(world.time().frameCount);
            SDL_SetWindowTitle(window, title.c_str());
            if (renderer) {
                SDL_SetRenderDrawColor(renderer, 24, 28, 40, 255);
                SDL_RenderClear(renderer);
                SDL_RenderPresent(renderer);
            }
            // Without vsync, hold to about 60 frames a second.
            Uint64 spent = SDL_GetTicks64() - begin;
            if (spent < 16) SDL_Delay(Uint32(16 - spent));
        }
        if (!world.quitRequested()) world.RaiseQuit();
    }
    if (renderer) SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    auto parsed = kestova::app::ParseAppOptions(args);
    if (!parsed.options) {
        std::fprintf(stderr, "%s\n%s\n", parsed.error.c_str(), kestova::app::AppUsage());
        return 2;
    }
    engine::SetLogMainThread();
    auto o = *parsed.options;
    // Without --seed every run plays differently.
    if (!o.seedGiven) o.seed = (uint64_t(std::random_device{}()) << 32) ^ std::random_device{}();
    engine::LogInfo("seed " + std::to_string(o.seed));
    return o.headless ? RunHeadless(o) : RunWindow(o);
}
