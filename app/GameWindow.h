// Runs the game itself: the splash, the application object and the title screen, in a window, headless
// or offscreen for a screenshot.
#pragma once

#include "app/AppOptions.h"

namespace kestova::app {

inline constexpr int kGameWidth = 1280;
inline constexpr int kGameHeight = 720;

// Exit code: 0 when the run ended normally, 1 when the window or the screenshot failed.
int RunGame(const AppOptions& options);

}  // namespace kestova::app
