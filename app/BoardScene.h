// The window that plays the level road from one level's start popup (--level N).
#pragma once

#include <memory>

#include "app/AppOptions.h"
#include "engine/render/RenderBackend.h"

namespace engine {
class RenderSystem;
class World;
}  // namespace engine

namespace kestova {
class BoardSprite;
}

namespace kestova::app {

inline constexpr engine::PixelSize kWindowSize{1280, 720};

// The main camera, which follows the level screen's board from page to page, and the camera of the
// board's pointer surface; `aspect` is the window's width over its height.
void AddLevelCameras(engine::World& world, float aspect);
// Points the main camera at the board of the level screen on top of the back stack; null when none.
BoardSprite* FollowLevelBoard(engine::World& world);

// Cameras, interface systems, content and the road's hooks; the start popup of `options.level` opens
// when the world starts.
class LevelRoadWindow {
public:
    LevelRoadWindow(engine::World& world, engine::RenderSystem& render, const AppOptions& options);
    ~LevelRoadWindow();
    // False (logged) when the level has no file.
    bool ok() const;
    int moves() const;

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};

// Plays from the start popup of `options.level` in a window, or writes one frame when a screenshot is asked.
int RunBoardScene(const AppOptions& options);

}  // namespace kestova::app
