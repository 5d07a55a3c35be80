// Connects every folder's hooks for a window that plays the level road from the rooms.
#pragma once

namespace engine {
class World;
}

namespace kestova {
class TextAssetSource;
}

namespace kestova::app {

// The economy, purchases (on the simulated store), adverts and events, the level road on `levels`,
// the rooms and the save synchroniser. Safe to call again.
void InstallGame(engine::World& world, const TextAssetSource& levels);

}  // namespace kestova::app
