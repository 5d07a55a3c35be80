// Connects the rooms and the town map to the level road and to the heads-up room cards.
#pragma once

namespace kestova {

// The level road's way to the room and back, the room's level start popup, the town cards. Safe to
// call again.
void InstallMeta();

}  // namespace kestova
