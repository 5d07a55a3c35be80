// The content update: hashes of the bundles on the device, the highest level shipped, the level bundle of
// the current level.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {
class BundleManifest;
class World;
}  // namespace engine

namespace kestova::KestovaHelper2 {

// The highest last level among the manifest's level bundles.
int& MaxLevel();

// Starts the content update in the background: downloads the manifest, then every bundle missing from the
// device and every refreshable one whose recorded hash differs, recording a hash only once a download with
// that very hash has arrived. Nothing waits for it.
void UpdateConfigs(engine::World& world);

}  // namespace kestova::KestovaHelper2

namespace kestova::KestovaHelper {

// "{root}/{root}.assetbundle".
std::string ManifestBundle();
// First and last level of "level_<first>_<last>.assetbundle"; none for any other name.
std::optional<std::pair<int, int>> LevelBundleRange(std::string_view name);
// Sets MaxLevel from the level bundles among `bundles`; with none it keeps its value.
void UpdateMaxLevel(const std::vector<std::string>& bundles);
// The content hash of the copy of `fileName` on the device (in memory or in the data folder); "" for none.
std::string DeviceHash(const std::string& fileName);
// Records a hash for every listed bundle that has none yet: the device copy's when there is one.
void RecordHashes(const engine::BundleManifest& manifest);
// Whether a downloaded bundle may be used: "" when the manifest on the device lists its name with that very
// hash (the manifest itself always may), else why not.
std::string VerifyDownload(const std::string& path, const std::string& hash);
// Reads the manifest from the device, records hashes, updates MaxLevel and loads the current level's
// bundle when it is on the device; then `done`. An unreadable manifest is logged and `done` still runs.
void LoadLevelConfig(engine::World& world, std::function<void()> done);

// Starts the content update in the background: downloads the manifest, then every bundle missing from the
// device and every refreshable one whose recorded hash differs, recording a hash only once a download with
// that very hash has arrived. Nothing waits for it.
void UpdateConfigs(engine::World& world);

}  // namespace kestova::KestovaHelper
