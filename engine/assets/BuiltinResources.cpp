/*
 * Finds shipped files by a path without extension and turns them into assets, keeping each one
 * after its first successful load. LoadAny looks in loaded_, then asks Locate, which searches the
 * folder listing that FilesIn reads or reuses. Exists stops after Locate, so it loads nothing.
 * Even the const lookups update listings_ and nothing locks it, so one object serves one thread at
 * a time.
 */
#include "engine/assets/BuiltinResources.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <iterator>

#include "engine/platform/SafePath.h"

namespace engine {

BuiltinResources::BuiltinResources(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::filesystem::path> BuiltinResources::Locate(std::string_view path) const {
    auto base = SafeJoin(root_, path, "resource path");
    if (!base) return std::nullopt;
    // Dots belong to the name: "Icons/star.big" matches a file "star.big.<extension>", not
    // "star.<extension>".
    const std::string stem = base->filename().string();
    // The first file of a known kind with that name, in name order so the pick is stable.
    const Listing* listing = FilesIn(base->parent_path());
    if (!listing) return std::nullopt;
    for (const auto& [fileStem, file] : listing->files)
        if (fileStem == stem) return file;
    return std::nullopt;
}

// The pointer leads into listings_ and holds until the next call for the same folder, which may
// refill or erase that entry.
const BuiltinResources::Listing* BuiltinResources::FilesIn(const std::filesystem::path& folder) const {
    // A change to a folder's entries moves its time on, but only to the clock's next tick.
    constexpr auto kSettled = std::chrono::seconds(2);
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(folder, ec);
    if (ec) {
        listings_.erase(folder.native());
        return nullptr;
    }
    auto known = listings_.find(folder.native());
    if (known != listings_.end() && known->second.settled && known->second.modified == modified)
        return &known->second;
    Listing fresh;
    fresh.modified = modified;
    // A folder changed 1 second ago is read again on the next call; one changed 3 seconds ago is
    // reused.
    fresh.settled = std::filesystem::file_time_type::clock::now() - modified > kSettled;
    for (const auto& item : std::filesystem::directory_iterator(folder, ec)) {
        if (!item.is_regular_file(ec) || !AssetKindForPath(item.path().filename().string())) continue;
        fresh.files.emplace_back(item.path().stem().string(), item.path());
    }
    if (ec) fresh.settled = false;  // read only in part: no answer to keep
    std::sort(fresh.files.begin(), fresh.files.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    Listing& kept = listings_[folder.native()];
    kept = std::move(fresh);
    return &kept;
}

bool BuiltinResources::Exists(std::string_view path) const {
    return Locate(path).has_value();
}

std::shared_ptr<Asset> BuiltinResources::LoadAny(std::string_view path) {
    auto cached = loaded_.find(path);
    if (cached != loaded_.end()) return cached->second;
    auto file = Locate(path);
    if (!file) return nullptr;
    std::ifstream in(*file, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The kind has a value here because FilesIn lists no file without one.
    auto asset = MakeAsset(*AssetKindForPath(file->filename().string()), std::string(path), std::move(bytes));
    // A failed load is not kept, so the next call tries again.
    if (asset) loaded_.emplace(std::string(path), asset);
    return asset;
}

}  // namespace engine
