// What the window shows until the game's own screens arrive: a backdrop on the default stack and a
// popup over it that its close button or the back key closes.
#pragma once

namespace engine {
class World;
}

namespace kestova::app {

// Pushes the backdrop and opens the popup over it; needs the interface and tween systems alive.
void OpenStandInScreens(engine::World& world);
// Opens another popup over what the default stack shows.
void OpenStandInPopup(engine::World& world);

}  // namespace kestova::app
