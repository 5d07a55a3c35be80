// Runs the game: one composition root for the title screen, `--room` and `--level`, which differ only in
// the first screen they open, in a 1280 x 720 window, headless or offscreen for a screenshot.
#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "engine/render/RenderBackend.h"

namespace engine {
class RenderSystem;
class World;
}  // namespace engine

namespace kestova::app {

inline constexpr int kGameWidth = 1280;
inline constexpr int kGameHeight = 720;
inline constexpr engine::PixelSize kGameWindow{kGameWidth, kGameHeight};

// The whole game on `world`: the interface systems drawn by `render`, every folder's content and hooks,
// and the splash that opens the application object when the world starts.
class GameRoot {
public:
    GameRoot(engine::World& world, engine::RenderSystem& render, const AppOptions& options);
    ~GameRoot();
    GameRoot(const GameRoot&) = delete;
    GameRoot& operator=(const GameRoot&) = delete;
    // 0 when the first screen can open; otherwise the exit code, the reason logged.
    int status() const { return status_; }

private:
    int status_ = 0;
};

// Exit code: 0 when the run ended normally, 1 when the window, the first screen or the screenshot failed,
// 2 when the room asked for is not in the town list.
int RunGame(const AppOptions& options);

}  // namespace kestova::app
