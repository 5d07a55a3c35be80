/*
 * Keeps the device's bundles in step with a manifest that lists bundle names and hashes.
 * LoadLevelConfig works at once from the manifest on the device: it records hashes, sets the
 * highest level and loads the bundle holding the current level. UpdateConfigs downloads a manifest
 * and starts downloads for bundles that are absent or whose recorded hash differs, while
 * VerifyDownload compares a given hash with the device's manifest. The paths share the preferences
 * store, where a bundle's file name is the key and a hash the value, and MaxLevel, which both the
 * start and the update set.
 */
#include "meta/ContentUpdate.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <memory>

#include "economy/CurrentLevel.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BundleFormat.h"
#include "engine/core/GameObject.h"
#include "engine/core/JoinText.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Folders.h"
#include "framework/AssetBundleTask.h"
#include "framework/FileHelper.h"
#include "framework/MetaConfigs.h"
#include "framework/PlatformHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SingletonClass.h"
#include "framework/StreamAssetHelper.h"
#include "meta/BundleLoading.h"

namespace kestova::KestovaHelper2 {

namespace {
// One value for the whole program, 0 until a manifest or another writer sets it.
struct MaxLevelSlot : SingletonClass<MaxLevelSlot> {
    int value = 0;
};
}  // namespace

// Returned by reference because UpdateMaxLevel assigns through it.
int& MaxLevel() {
    return MaxLevelSlot::Get().value;
}

}  // namespace kestova::KestovaHelper2

namespace kestova::KestovaHelper {

namespace {

constexpr const char* kManifestAsset = "assetbundlemanifest";
// A bundle file bigger than this is not read just to learn its hash.
constexpr std::uintmax_t kMaxHashedFile = 512u << 20;

// The whole text must be one decimal number: "12" gives 12, while "12a", "+5", an empty text and a
// value too large for int give nothing. A leading minus is accepted.
std::optional<int> Number(std::string_view text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The loop goes one past the end to close the last part, so "level_1_50" gives three parts and an
// empty text gives one empty part. The parts are views into `text`, which must outlive them.
std::vector<std::string_view> Split(std::string_view text, char at) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i)
        if (i == text.size() || text[i] == at) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    return parts;
}

// The bundle still belongs to the engine's list; null when none with that file name is loaded.
engine::AssetBundle* Loaded(const std::string& fileName) {
    for (auto* bundle : engine::AssetBundles::Instance().GetAllLoadedAssetBundles())
        if (FileHelper::IsSameFile(bundle->name(), fileName)) return bundle;
    return nullptr;
}

}  // namespace

// The platform folder's name serves twice: a root of "abc" gives "abc/abc.assetbundle".
std::string ManifestBundle() {
    const std::string root = PlatformHelper::GetRootPath();
    return engine::JoinText(root, "/", root, ".assetbundle");
}

// "level_1_50.assetbundle" loses its extension, splits into "level", "1" and "50" and gives {1,
// 50}. A name with more or fewer parts, or a part that is not a number, gives nothing.
std::optional<std::pair<int, int>> LevelBundleRange(std::string_view name) {
    if (!name.starts_with("level_")) return std::nullopt;
    // Kept in a named local because the parts below point into it.
    const std::string stem = std::filesystem::path(std::string(name)).stem().string();
    const auto parts = Split(stem, '_');
    if (parts.size() != 3) return std::nullopt;
    auto first = Number(parts[1]);
    auto last = Number(parts[2]);
    if (!first || !last) return std::nullopt;
    return std::pair{*first, *last};
}

// Takes the largest upper end: level_1_50 and level_51_100 give 100. A level bundle without a
// readable range counts as -1 and so loses to a readable one. A list with no level bundle at all
// leaves the value as it was.
void UpdateMaxLevel(const std::vector<std::string>& bundles) {
    std::optional<int> highest;
    for (const auto& name : bundles) {
        if (!name.starts_with("level_")) continue;
        auto range = LevelBundleRange(name);
        const int last = range ? range->second : -1;
        if (!highest || last > *highest) highest = last;
    }
    if (!highest) {
        engine::LogWarning("The manifest lists no level bundle; the highest level stays " +
                           std::to_string(KestovaHelper2::MaxLevel()));
        return;
    }
    KestovaHelper2::MaxLevel() = *highest;
    engine::LogInfo("当前最大关卡:" + std::to_string(*highest));
}

namespace {

// The file of a bundle on the device: downloaded into the data folder, else shipped.
std::optional<std::filesystem::path> DeviceFile(const std::string& relative) {
    std::error_code ec;
    auto file = engine::Folders::Instance().InPersistentData(relative);
    if (!file || !std::filesystem::is_regular_file(*file, ec))
        file = engine::Folders::Instance().InShippedBundles(relative);
    if (!file || !std::filesystem::is_regular_file(*file, ec)) return std::nullopt;
    // The limit is 536,870,912 bytes, and a file of exactly that size passes. If the size cannot
    // be read, file_size returns the largest possible value, so such a file is refused as well.
    if (std::filesystem::file_size(*file, ec) > kMaxHashedFile) {
        engine::LogError("Bundle file " + file->string() + " is too big to read");
        return std::nullopt;
    }
    return file;
}

// A file that cannot be opened gives an empty vector.
std::vector<uint8_t> Bytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Takes the bare file name and adds the platform folder itself. A bundle already in memory answers
// without any file being read; otherwise the whole file is read for its hash. Empty means that
// there is no copy or that it cannot be read.
std::string DeviceHash(const std::string& fileName) {
    if (auto* bundle = Loaded(fileName)) return bundle->hash();
    auto file = DeviceFile(PlatformHelper::GetRootPath() + "/" + fileName);
    if (!file) return {};
    auto contents = engine::ReadBundle(Bytes(*file), file->string());
    return contents ? contents->hash : std::string();
}

// Gives each manifest entry a recorded hash, which UpdateConfigs later compares with a newer
// manifest.
void RecordHashes(const engine::BundleManifest& manifest) {
    auto& store = PlayerPrefsHelper::Store();
    for (const auto& entry : manifest.entries()) {
        // A hash already recorded is kept even when this manifest has another one: that difference
        // is what makes UpdateConfigs fetch the bundle.
        if (store.HasKey(entry.name)) continue;
        // A copy whose download never finished keeps its own hash, so the update still replaces it.
        std::string hash = DeviceHash(entry.name);
        // Without a readable copy the manifest's hash is recorded. An absent bundle is still
        // fetched, because UpdateConfigs looks for the file before it compares hashes.
        if (hash.empty()) hash = entry.hash;
        PlayerPrefsHelper::SetString(entry.name, hash);
        // Saved after each entry, so what is already recorded survives if the game is closed
        // midway.
        if (!store.Save()) engine::LogError("The hash of " + entry.name + " could not be flushed");
    }
}

namespace {

// Read from the file, never kept loaded: the next read sees a newer download.
std::shared_ptr<engine::BundleManifest> DeviceManifest() {
    // Each step that fails leads to null: no file, an unreadable bundle, no asset of that name.
    // The cast also gives null when the asset is not a manifest.
    if (auto file = DeviceFile(ManifestBundle()))
        if (auto contents = engine::ReadBundle(Bytes(*file), file->string()))
            for (auto& entry : contents->entries)
                if (entry.name == kManifestAsset)
                    return std::dynamic_pointer_cast<engine::BundleManifest>(
                        engine::MakeAsset(entry.kind, entry.name, std::move(entry.bytes)));
    return nullptr;
}

// The bundles that ship inside the game, by file name.
std::vector<std::string> ShippedBundles() {
    // The folder is cut off so that the names have the form used in the manifest; LevelBundleRange
    // needs them to begin with "level_".
    const std::string prefix = PlatformHelper::GetRootPath() + "/";
    std::vector<std::string> names;
    for (const auto& entry : StreamAssetHelper::Get().builds_files_both)
        if (entry.starts_with(prefix)) names.push_back(entry.substr(prefix.size()));
    return names;
}

}  // namespace

// Returns the reason for refusing a download, worded to follow "because", or an empty string when
// it is accepted. The path must include the platform folder, while the manifest lists names
// without it.
std::string VerifyDownload(const std::string& path, const std::string& hash) {
    // The manifest is what the others are checked against; the gateway's address for it is trusted.
    if (path == ManifestBundle()) return {};
    const std::string prefix = PlatformHelper::GetRootPath() + "/";
    if (!path.starts_with(prefix)) return "it is not a bundle of the platform folder";
    const std::string name = path.substr(prefix.size());
    // Read again on each call, so a manifest downloaded in the meantime is the one that counts.
    auto manifest = DeviceManifest();
    if (!manifest) return "no manifest on the device lists it";
    for (const auto& entry : manifest->entries()) {
        if (entry.name != name) continue;
        if (entry.hash == hash) return {};
        return "its hash " + hash + " is not the manifest's " + entry.hash;
    }
    return "the manifest does not list it";
}

// Loads the bundle that covers the last played level, if the device has it, and passes `done` on
// to LoadBundles; in the other cases `done` is called directly.
void LoadLevelConfig(engine::World& world, std::function<void()> done) {
    // Read from the device only, at once: the update downloads a newer one.
    std::shared_ptr<engine::BundleManifest> manifest = DeviceManifest();
    std::vector<std::string> names;
    if (manifest) {
        RecordHashes(*manifest);
        names = manifest->GetAllAssetBundles();
        UpdateMaxLevel(names);
    } else {
        engine::LogError("The manifest " + ManifestBundle() +
                         " cannot be read from the device; going on without it");
        // The level bundles inside the game still hold the current level: without one the room has no level
        // to start.
        names = ShippedBundles();
    }
    const int level = KestovaHelper2::GetLastPlayLevel();
    for (const auto& name : names) {
        auto range = LevelBundleRange(name);
        // Both ends belong to the range: level 50 matches level_1_50 and not level_51_100.
        if (!range || range->first > level || range->second < level) continue;
        // LoadBundles waits for missing bundles, so one that is not on the device is not asked for
        // and the start goes on without it.
        if (!RoomConfig::IsAtLocal(name)) break;
        LoadBundles(world, {name}, std::move(done));
        return;
    }
    if (done) done();
}

namespace {

// A manifest name is used as a file name under the platform folder: nothing that climbs or nests.
bool PlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// The hash is stored only once the bundle has arrived and matches. After a failure the old record
// stays, still differs from the manifest, and the next UpdateConfigs tries again.
void DownloadAndRecord(engine::World& world, const std::string& name, const std::string& hash) {
    auto& task =
        AssetBundleTask::Create(world, PlatformHelper::GetRootPath() + "/" + name, DownloadStyle::Download);
    task.AddListener([name, hash](BaseTask&, engine::AssetBundle* const& bundle) {
        if (!bundle) return;
        if (bundle->hash() != hash) {
            // Recording it would hide that the device still lacks the manifest's copy.
            engine::LogError("Downloaded " + name + " has hash " + bundle->hash() + ", the manifest says " +
                             hash + "; its hash is not recorded");
            return;
        }
        PlayerPrefsHelper::SetString(name, hash);
        if (!PlayerPrefsHelper::Store().Save())
            engine::LogError("The hash of " + name + " could not be flushed");
    });
}

}  // namespace

// The work happens in the listener, once the manifest has arrived; without a bundle nothing
// changes. The world is captured by reference and must outlive the task.
void UpdateConfigs(engine::World& world) {
    auto& task = AssetBundleTask::Create(world, ManifestBundle(), DownloadStyle::Download);
    task.AddListener([&world](BaseTask& t, engine::AssetBundle* const& bundle) {
        if (!bundle) return;
        world.Destroy(t.gameObject());
        auto manifest = bundle->LoadAsset<engine::BundleManifest>(kManifestAsset);
        if (!manifest) {
            engine::LogError("The downloaded manifest holds no " + std::string(kManifestAsset));
            bundle->Unload(true);
            return;
        }
        UpdateMaxLevel(manifest->GetAllAssetBundles());
        const std::string root = PlatformHelper::GetRootPath();
        for (const auto& entry : manifest->entries()) {
            if (!entry.name.ends_with(".assetbundle")) continue;
            if (!PlainFileName(entry.name)) {
                engine::LogError("The manifest names \"" + entry.name +
                                 "\", which is not a plain file name; skipped");
                continue;
            }
            // Three cases follow: an absent bundle is downloaded, one that ships inside the game
            // is left alone whatever its hash, and another is downloaded only when its recorded
            // hash differs from the manifest's.
            if (!RoomConfig::IsAtLocal(entry.name)) {
                AssetBundleTask::Create(world, root + "/" + entry.name, DownloadStyle::Download);
                continue;
            }
            if (StreamAssetHelper::Get().IsAtLocal(root + "/" + entry.name)) continue;
            if (PlayerPrefsHelper::GetString(entry.name) == entry.hash) continue;
            DownloadAndRecord(world, entry.name, entry.hash);
        }
        // Comes last because the loop reads entries of the manifest loaded from this bundle.
        bundle->Unload(true);
    });
}

}  // namespace kestova::KestovaHelper
