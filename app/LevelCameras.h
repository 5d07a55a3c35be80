// The cameras of the level screen: the main camera, which keeps the board's current page in view, and
// the camera of the board's pointer surface.
#pragma once

namespace engine {
class World;
}  // namespace engine

namespace kestova::app {

// Adds both cameras; the main camera follows whichever level screen is on top of the back stack.
void AddLevelCameras(engine::World& world);

}  // namespace kestova::app
