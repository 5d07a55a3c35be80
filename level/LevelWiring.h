// Points the level road at its world and level files, and opens the level screen.
#pragma once

#include <string>
#include <vector>

#include "level/LevelRoadHooks.h"

namespace engine {
class World;
}

namespace kestova {

class TextAssetSource;

// Points the road at the world and the level files. Safe to call again.
void InstallLevelRoad(engine::World& world, const TextAssetSource& levels);
// The level screen on the back stack, with nothing over it (no curtain yet).
void OpenPlayScreen(const std::string& type, int level, const std::vector<std::string>& pieces,
                    const LevelConfig& levelConfig, PlayCompletedCallback completed);

}  // namespace kestova
