// Connects the folders for a run of the game: the toolkit, the content and every folder's hooks.
#pragma once

#include <filesystem>
#include <functional>

namespace engine {
class World;
}

namespace kestova {
class TextAssetSource;
}

namespace kestova::app {

// Every folder's hooks: the economy, adverts and events, the level road on `levels`, the rooms and the
// save synchroniser. Starts no service. Safe to call again.
void InstallPlay(engine::World& world, const TextAssetSource& levels);

// Makes the "UI Camera", loads the toolkit's, economy's and rooms' content from `contentDir` and connects
// every folder on the shipped levels. Called once by the splash.
void InstallGame(engine::World& world, const std::filesystem::path& contentDir);
// True once InstallGame has run on this run's singletons.
bool GameInstalled();
// InstallGame on the content folder, then the shipped texts' bundle; `ready` runs once it is loaded and
// a title screen can open. For runs that start without the splash (the automatic level player).
void InstallGameAndTexts(engine::World& world, std::function<void()> ready);

}  // namespace kestova::app
