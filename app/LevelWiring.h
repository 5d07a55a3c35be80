// Connects the level road to its world and level files, and the widgets' and economy's level hooks.
#pragma once

namespace engine {
class World;
}

namespace kestova {

class TextAssetSource;

// The road on `world` and `levels`, then the booster toggle's guided tap and the heart tip's start. The
// way into and back from the level is the rooms code's to fill. Safe to call again.
void InstallLevel(engine::World& world, const TextAssetSource& levels);

}  // namespace kestova
