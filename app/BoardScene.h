// The window that opens one level's board through the stand-in level screen (--level N).
#pragma once

#include "app/AppOptions.h"

namespace kestova::app {

// Runs the board of `options.level` in a window, or writes one frame of it when a screenshot is asked.
int RunBoardScene(const AppOptions& options);

}  // namespace kestova::app
