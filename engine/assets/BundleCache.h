// Bundles packed from source folders, kept on disk by their content hash so a later start need not pack them.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/BundleFormat.h"

namespace engine {

// Bundle `name` holding `entries`: read from "<dir>/<name>.<content hash>" when that file holds exactly
// them, else packed, kept there for the next start (older packs of `name` removed) and read. A cached file
// that is damaged or holds other content is logged, dropped and rebuilt. Nothing (and a logged error) when
// the entries cannot be packed; a cache that cannot be written only costs the next start a pack.
std::unique_ptr<AssetBundle> PackCached(const std::filesystem::path& dir, const std::string& name,
                                        std::vector<BundleEntry> entries);

// The game's bundle `name` from its source `folder`, packed through the cache in the persistent data
// folder's "bundle-cache" and loaded; false (and a logged error) when it cannot be.
bool LoadSourceFolder(const std::filesystem::path& folder, const std::string& name);

}  // namespace engine
