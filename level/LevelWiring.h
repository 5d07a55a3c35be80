// Connects the level road to its screens, the economy's lives popup and the stand-in navigation.
#pragma once

namespace engine {
class World;
}

namespace kestova {

class TextAssetSource;

// Fills the road's hooks with this folder's screens and the economy's seams. The navigation stand-ins
// (the level screen behind no curtain, the room as a backdrop with the current level's start popup)
// stay until the rooms code replaces them. Safe to call again.
void InstallLevelRoad(engine::World& world, const TextAssetSource& levels);

}  // namespace kestova
