// `kestova --room <id>`: the room screen of that room on the saved game, with a bench that grants coins.
#pragma once

#include "app/AppOptions.h"

namespace kestova::app {

// 2 when the room is not in the town list (and not the apartment).
int RunRoomWindow(const AppOptions& options);

}  // namespace kestova::app
