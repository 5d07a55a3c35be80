/*
 * Gathers the files of a folder into bundle entries, and packs whole sets of folders into bundle
 * files with a manifest. CollectBundleEntries walks one folder and tries out its files;
 * PackBundleFolders runs it for each bundle folder, has the contents hashed and written as an
 * archive, and notes each name and hash. The manifest bundle comes last, built from those notes.
 * The first failure ends the run, but bundles written before it stay on disk.
 */
#include "engine/assets/BundlePacker.h"

#include <algorithm>
#include <cctype>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/FileBytes.h"
#include "engine/platform/SafePath.h"

namespace engine {
namespace {

// Lower case, since MakeBundleContents refuses names with capitals.
constexpr const char* kManifestAsset = "assetbundlemanifest";

bool WriteFile(const std::filesystem::path& file, const std::vector<uint8_t>& bytes) {
    std::error_code ec;
    // The error is not looked at here: without the folder the stream cannot open, and the check
    // after the write reports it.
    std::filesystem::create_directories(file.parent_path(), ec);
    // Write beside, then rename, so a failed pack never leaves half a bundle under the real name.
    auto temporary = file;
    temporary += ".tmp";
    {
        // The inner scope closes the stream before the rename, so buffered bytes are handed over
        // while the file still has its temporary name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            LogError("Cannot write " + temporary.string());
            return false;
        }
    }
    std::filesystem::rename(temporary, file, ec);
    if (ec) LogError("Cannot write " + file.string() + ": " + ec.message());
    return !ec;
}

}  // namespace

// A folder without usable files gives an empty list, not a failure. Nothing is returned when the
// walk breaks off, or when a file does not load and `damaged` is Fail.
std::optional<std::vector<BundleEntry>> CollectBundleEntries(const std::filesystem::path& folder,
                                                             DamagedFile damaged) {
    std::vector<BundleEntry> entries;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        // The walk yields folder/relative paths, so no lookup of the real path is needed.
        std::string name = it->path().lexically_relative(folder).generic_string();
        // "Icons/Star.PNG" becomes "icons/star.png". Two files that differ only in case get the
        // same name here, and MakeBundleContents later refuses the pair.
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        auto kind = AssetKindForPath(name);
        if (!kind) {
            LogWarning("Skipped " + it->path().string() + ": not a known asset kind");
            continue;
        }
        std::vector<uint8_t> bytes = ReadFileBytes(it->path());
        // Checked here: when packing a broken file never ships, and in the game it is the only one missing.
        // Decoding every picture is most of a start, so the game leaves that to the picture's first use.
        const bool checkedLater = *kind == AssetKind::Texture && damaged == DamagedFile::Skip;
        // The asset made here is thrown away; only whether it loads counts, and the raw bytes go
        // into the entry.
        if (!checkedLater && !MakeAsset(*kind, it->path().string(), bytes)) {
            if (damaged == DamagedFile::Fail) return std::nullopt;
            LogError("Left out " + it->path().string() + ": it does not load; the rest of its bundle does");
            continue;
        }
        entries.push_back({std::move(name), *kind, std::move(bytes)});
    }
    // Covers both a folder that could not be opened and a walk that stopped midway, so a partly
    // read folder is never taken for a whole one.
    if (ec) {
        LogError("Cannot read folder " + folder.string() + ": " + ec.message());
        return std::nullopt;
    }
    return entries;
}

std::optional<std::vector<BundleManifestEntry>> PackBundleFolders(const std::filesystem::path& sourceRoot,
                                                                  const std::filesystem::path& outRoot,
                                                                  const std::string& root) {
    return PackBundleFolders(std::vector<std::filesystem::path>{sourceRoot}, outRoot, root);
}

std::optional<std::vector<BundleManifestEntry>> PackBundleFolders(
    const std::vector<std::filesystem::path>& sourceRoots, const std::filesystem::path& outRoot,
    const std::string& root) {
    // The root becomes one folder level and part of the manifest's file name, so a slash is
    // refused: "Android" passes, "a/b" does not.
    if (!IsSafeRelativePath(root) || root.find('/') != std::string::npos) {
        LogError("Bad platform root \"" + root + "\"");
        return std::nullopt;
    }
    std::vector<std::filesystem::path> folders;
    for (const auto& sourceRoot : sourceRoots) {
        std::error_code ec;
        for (const auto& item : std::filesystem::directory_iterator(sourceRoot, ec)) {
            // Every sub-folder is one bundle: "match3" and "match3.assetbundle" both pack to
            // match3.assetbundle.
            if (item.is_directory() && item.path().filename().string()[0] != '.')
                folders.push_back(item.path());
        }
        if (ec) {
            LogError("Cannot read " + sourceRoot.string() + ": " + ec.message());
            return std::nullopt;
        }
    }
    // Manifest entries in name order, whichever folder a bundle came from.
    std::sort(folders.begin(), folders.end(),
              [](const auto& a, const auto& b) { return a.filename() < b.filename(); });
    std::vector<BundleManifestEntry> manifest;
    for (const auto& folder : folders) {
        std::string name = folder.filename().string();
        if (name.find(".assetbundle") == std::string::npos) name += ".assetbundle";
        // Fail, not the default Skip: one file that does not load stops the whole pack.
        auto entries = CollectBundleEntries(folder, DamagedFile::Fail);
        if (!entries) return std::nullopt;
        auto contents = MakeBundleContents(name, std::move(*entries));
        auto bytes = contents ? WriteBundle(*contents) : std::nullopt;
        if (!bytes || !WriteFile(outRoot / root / name, *bytes)) return std::nullopt;
        // The name includes the added suffix, so it matches the file on disk, and the hash is the
        // one stored in that bundle's index.
        manifest.push_back({name, contents->hash});
    }
    // Reached only when every bundle was written, so a run that fails earlier leaves the previous
    // manifest bundle untouched.
    const std::string text = BundleManifest::ToJson(manifest).dump();
    auto bytes =
        WriteBundle(root + ".assetbundle",
                    {{kManifestAsset, AssetKind::Manifest, std::vector<uint8_t>(text.begin(), text.end())}});
    // With the root "Android" this is "Android/Android.assetbundle" under outRoot. The returned
    // list does not include this bundle itself.
    if (!bytes || !WriteFile(outRoot / root / (root + ".assetbundle"), *bytes)) return std::nullopt;
    return manifest;
}

}  // namespace engine
