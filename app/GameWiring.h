// Connects the folders for a run of the game: the toolkit, the content, and the start's service seams.
#pragma once

#include <filesystem>

namespace engine {
class World;
}

namespace kestova::app {

// Makes the "UI Camera", loads the toolkit's, economy's and rooms' content from `contentDir`, and fills the
// start's seams that this build can fill (the advert service). Called once by the splash.
void InstallGame(engine::World& world, const std::filesystem::path& contentDir);

}  // namespace kestova::app
