/*
 * Finds a bundle's entries by name and turns them into assets on first load. Each request goes
 * through Find, then the objects already loaded, then the names that failed before, and MakeAsset
 * runs last. Unload clears all of these, so later lookups find nothing.
 */
#include "engine/assets/AssetBundle.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

std::string_view BareName(std::string_view path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

AssetBundle::AssetBundle(BundleContents contents)
    : name_(std::move(contents.name)),
      hash_(std::move(contents.hash)),
      entries_(std::move(contents.entries)) {}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const auto& entry : entries_) names.push_back(entry.name);
    return names;
}

const BundleEntry* AssetBundle::Find(std::string_view name) const {
    const std::string wanted = Lower(name);
    // The binary search relies on entries_ being sorted by lower-case name.
    auto full =
        std::lower_bound(entries_.begin(), entries_.end(), wanted,
                         [](const BundleEntry& entry, const std::string& key) { return entry.name < key; });
    if (full != entries_.end() && full->name == wanted) return &*full;
    // A name with a slash must match in full: "Icon.PNG" can find "ui/icon.png", but
    // "old/icon.png" cannot.
    if (wanted.find('/') != std::string::npos) return nullptr;
    for (const auto& entry : entries_) {
        if (BareName(entry.name) == wanted) return &entry;
    }
    return nullptr;
}

bool AssetBundle::Contains(std::string_view name) const {
    return Find(name) != nullptr;
}

std::shared_ptr<Asset> AssetBundle::LoadAny(std::string_view name) {
    const BundleEntry* entry = Find(name);
    if (!entry) return nullptr;
    // Keyed by the entry's full name, so a bare name and a full path share one object.
    auto cached = loaded_.find(entry->name);
    if (cached != loaded_.end()) return cached->second;
    if (broken_.contains(entry->name)) return nullptr;
    // The bytes are copied, not moved, so the entry can be built again after FreeUnused drops its
    // object.
    auto asset = MakeAsset(entry->kind, entry->name, entry->bytes);
    if (!asset) {
        LogError("Bundle " + name_ + ": " + entry->name + " does not load; it counts as missing");
        broken_.insert(entry->name);
        return nullptr;
    }
    loaded_.emplace(entry->name, asset);
    return asset;
}

void AssetBundle::Unload(bool releaseLoaded) {
    if (releaseLoaded) {
        for (auto& [name, asset] : loaded_) asset->Release();
    }
    loaded_.clear();
    broken_.clear();
    entries_.clear();
}

void AssetBundle::FreeUnused() {
    // A count of one means the map is the last holder.
    std::erase_if(loaded_, [](const auto& item) { return item.second.use_count() == 1; });
}

}  // namespace engine
