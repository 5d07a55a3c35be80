// Loading bundles for the meta screens: the content folder's bundles again, and the replaceable loader.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class World;
}

namespace kestova {

// The content folder whose rooms/ and bundles/ hold the meta bundles as folders.
void SetContentFolder(const std::filesystem::path& contentDir);
// One folder of bundle sources loaded as the bundle of that name; false (logged) when it cannot be.
// A bundle already loaded is kept.
bool LoadBundleFolder(const std::filesystem::path& folder, const std::string& bundle);
// Loads one of the content folder's bundles again (the town map unloads its bundles when it closes); true
// when it is loaded afterwards, false when LoadRoomContent was never called or the folder is missing.
bool ReloadContentBundle(const std::string& bundle);

}  // namespace kestova

namespace kestova::KestovaHelper {

// Loads the named bundles and runs `done` once all are in memory; the loader waits for missing ones.
// Replaceable (the start fills it with its own loader); by default the content folder, then the device.
using BundleLoader =
    std::function<void(engine::World&, const std::vector<std::string>&, std::function<void()>)>;
void SetBundleLoader(BundleLoader loader);
void LoadBundles(engine::World& world, const std::vector<std::string>& names, std::function<void()> done);

}  // namespace kestova::KestovaHelper
