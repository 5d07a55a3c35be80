// `kestova --room <id>`: the room screen of that room on the saved game, with a bench that grants coins.
#pragma once

#include <memory>

#include "app/AppOptions.h"

namespace engine {
class RenderSystem;
class World;
}  // namespace engine

namespace kestova::app {

// The room window's screens and content: the room of `options.room` opens at the application's start,
// its start button leads through the level road and back.
class RoomRoadWindow {
public:
    RoomRoadWindow(engine::World& world, engine::RenderSystem& render, const AppOptions& options);
    ~RoomRoadWindow();
    // 0 when the room can open; 1 without its content, 2 when the room is not in the town list.
    int status() const { return status_; }

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
    int status_ = 0;
};

// 2 when the room is not in the town list (and not the apartment).
int RunRoomWindow(const AppOptions& options);

}  // namespace kestova::app
