// What the interface toolkit needs before the first screen, until the start-up sequence does it.
#pragma once

#include <filesystem>

namespace engine {
class World;
}

namespace kestova {

// Makes the "UI Camera", loads "common.assetbundle", routes the grey-layer updates to the grey layer and
// makes the top effect overlay. False (logged) when the bundle cannot be loaded; the rest is done anyway.
bool SetUpToolkit(engine::World& world, const std::filesystem::path& contentDir);

}  // namespace kestova
