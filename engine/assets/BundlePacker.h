// Packs folders of content into bundles and writes the manifest bundle that lists them with their hashes.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace engine {

// What a file that does not load (bad JSON, a damaged picture) does to its folder.
enum class DamagedFile {
    // The game: that one asset is missing, with a logged error, and the rest loads. Pictures are only
    // decoded when first used, so a damaged one is found (and logged) then.
    Skip,
    Fail,  // packing: the folder fails, so a broken file never ships
};

// The files of `folder` as bundle entries named by their lower-case path inside it. Files of unknown
// kind are skipped with a warning; damaged ones are logged and handled as `damaged` says.
std::optional<std::vector<BundleEntry>> CollectBundleEntries(const std::filesystem::path& folder,
                                                             DamagedFile damaged = DamagedFile::Skip);

// Packs every sub-folder of `sourceRoot` whose name contains ".assetbundle" into "<outRoot>/<root>/<name>",
// then "<outRoot>/<root>/<root>.assetbundle" holding the asset "assetbundlemanifest" with every bundle
// name and hash. Returns the manifest entries, or nothing after a logged error.
std::optional<std::vector<BundleManifestEntry>> PackBundleFolders(const std::filesystem::path& sourceRoot,
                                                                  const std::filesystem::path& outRoot,
                                                                  const std::string& root = "Android");
// The same over several source folders (the content's bundles and its rooms), with one manifest for all.
std::optional<std::vector<BundleManifestEntry>> PackBundleFolders(
    const std::vector<std::filesystem::path>& sourceRoots, const std::filesystem::path& outRoot,
    const std::string& root = "Android");

}  // namespace engine
