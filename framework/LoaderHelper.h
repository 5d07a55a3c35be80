// Finds every asset by file name across the loaded bundles, then the built-in resources.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/assets/AssetBundle.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BuiltinResources.h"
#include "framework/SingletonClass.h"

namespace engine {
class World;
}

namespace kestova {

class LoaderHelper : public SingletonClass<LoaderHelper> {
public:
    struct AssetConfig {
        std::string assetbundle;
        std::string assetName;
    };

    // Requested name (after the extension rule) -> where it was found last.
    std::map<std::string, AssetConfig> paths;

    LoaderHelper();

    // Templates asked without an extension get ".prefab"; no other type gets one.
    template <class T>
    std::shared_ptr<T> GetAssetSource(const std::string& fileName) {
        const std::string name = WithDefaultExtension(fileName, std::is_same_v<T, engine::TemplateAsset>);
        bool foundInBundle = false;
        auto asset = FindInBundles(name, foundInBundle);
        if (foundInBundle) return std::dynamic_pointer_cast<T>(asset);
        return std::dynamic_pointer_cast<T>(LoadFromResources(name));
    }
    // Shaders are part of our renderer, so bundle materials need no re-binding: same as the source form.
    template <class T>
    std::shared_ptr<T> GetAsset(const std::string& fileName) {
        return GetAssetSource<T>(fileName);
    }
    // Only from the listed bundles, in list order; no memory, no built-in resources.
    template <class T>
    std::shared_ptr<T> GetAsset(const std::vector<std::string>& bundleNames, const std::string& fileName) {
        return std::dynamic_pointer_cast<T>(FindInListedBundles(bundleNames, fileName));
    }
    template <class T>
    std::vector<std::shared_ptr<T>> GetAssets(const std::vector<std::string>& fileNames) {
        std::vector<std::shared_ptr<T>> out;
        out.reserve(fileNames.size());
        for (const auto& name : fileNames) out.push_back(GetAsset<T>(name));
        return out;
    }

    // The name as given: no extension rule, no lower-casing.
    bool IsAssetInMemory(const std::string& fileName);
    // Acts only on ".assetbundle" names.
    void UnloadAsset(const std::string& fileName, bool unloadAllLoadedObjects);
    // The callback runs once, when every named bundle (without the root folder) is loaded.
    void LoadBundles(engine::World& world, const std::vector<std::string>& bundleNames,
                     std::function<void()> callback);

    engine::BuiltinResources& resources() { return *resources_; }
    // Points the built-in resources at another folder (tests, tools).
    void SetResourceFolder(const std::filesystem::path& folder);

    static std::string WithDefaultExtension(const std::string& fileName, bool isTemplate);
    // The built-in resource path for a loader name: "Resources/" parts cut, extension removed.
    static std::string ResourcePath(const std::string& fileName);
    // Whether a loaded bundle's engine name matches a bundle file name.
    static bool IsBundleLoaded(std::string_view bundleName);

private:
    std::shared_ptr<engine::Asset> FindInBundles(const std::string& name, bool& found);
    std::shared_ptr<engine::Asset> FindInListedBundles(const std::vector<std::string>& bundleNames,
                                                       const std::string& fileName);
    std::shared_ptr<engine::Asset> LoadFromResources(const std::string& name);

    std::unique_ptr<engine::BuiltinResources> resources_;
};

}  // namespace kestova
