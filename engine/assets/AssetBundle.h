// One loaded bundle: its asset names, lookups by full or bare name, and the objects loaded from it.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace engine {

class AssetBundle {
public:
    // Nothing, with a logged error, for a damaged, truncated or foreign file.
    static std::unique_ptr<AssetBundle> FromMemory(std::vector<uint8_t> bytes,
                                                   std::string_view origin = "from memory");
    static std::unique_ptr<AssetBundle> FromFile(const std::filesystem::path& file);

    explicit AssetBundle(BundleContents contents);

    // The name the bundle was packed with, e.g. "common.assetbundle".
    const std::string& name() const { return name_; }
    const std::string& hash() const { return hash_; }
    // Full lower-case asset paths, in name order.
    std::vector<std::string> GetAllAssetNames() const;
    // True for a full path or a bare file name (last path element), compared without case.
    bool Contains(std::string_view name) const;

    // The asset at a full path, else the first one with that bare file name. A found asset of another
    // type gives nothing. Repeated loads return the same object until the bundle is unloaded.
    template <typename T>
    std::shared_ptr<T> LoadAsset(std::string_view name) {
        return std::dynamic_pointer_cast<T>(LoadAny(name));
    }
    std::shared_ptr<Asset> LoadAny(std::string_view name);

    // Drops the bundle's own hold on loaded objects; with `releaseLoaded` they are emptied as well,
    // so holders see them as no longer alive.
    void Unload(bool releaseLoaded);
    // Drops loaded objects nobody else holds.
    void FreeUnused();

private:
    const BundleEntry* Find(std::string_view name) const;

    std::string name_;
    std::string hash_;
    std::vector<BundleEntry> entries_;
    std::map<std::string, std::shared_ptr<Asset>, std::less<>> loaded_;
    // Assets that did not load (a damaged picture): missing from then on, logged once.
    std::set<std::string, std::less<>> broken_;
};

}  // namespace engine
