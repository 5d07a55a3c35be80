// Loads named bundles for the start: from the content tree's sources when present, else from the device.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace kestova::app {

// The content folder the start reads bundle sources from (the repository's content/ by default).
void SetContentFolder(const std::filesystem::path& folder);
const std::filesystem::path& ContentFolder();

// Loads every named bundle and then runs `done` once. A name with sources in the content folder is packed
// from them; any other goes through the loader (shipped or downloaded copy), which waits until it comes.
void LoadStartBundles(engine::World& world, const std::vector<std::string>& names, std::function<void()> done);

}  // namespace kestova::app
