// Connects the level road to its screens and to the economy's purchases, adverts and events.
#pragma once

#include <string>
#include <vector>

#include "level/LevelRoadHooks.h"

namespace engine {
class World;
}

namespace kestova {

class TextAssetSource;

// Fills the road's hooks with this folder's screens and the economy's code; the way back to the room
// is the rooms code's to fill. Safe to call again.
void InstallLevelRoad(engine::World& world, const TextAssetSource& levels);
// The level screen on the back stack, with nothing over it (no curtain yet).
void OpenPlayScreen(const std::string& type, int level, const std::vector<std::string>& pieces,
                    const LevelConfig& levelConfig, PlayCompletedCallback completed);

}  // namespace kestova
