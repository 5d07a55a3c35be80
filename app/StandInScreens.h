// What the window shows until the game's own screens arrive: a backdrop on the default stack and a
// popup over it that its close button or the back key closes.
#pragma once

#include <cstdint>
#include <string>

namespace engine {
class World;
}

namespace kestova::app {

// Pushes the backdrop and opens the popup over it; needs the interface and tween systems alive.
void OpenStandInScreens(engine::World& world);
// Opens another popup over what the default stack shows.
void OpenStandInPopup(engine::World& world);

// Shows the screens in a window until it closes, or for `frames` frames when not negative.
// `backend` (a root address) replaces the local settings' back-end when not empty.
int RunStandInWindow(uint64_t seed, int frames, const std::string& backend = {});
// Runs `frames` fixed steps without a display and writes the last frame to `path` as PNG.
int WriteStandInScreenshot(uint64_t seed, int frames, const std::string& path);

}  // namespace kestova::app
