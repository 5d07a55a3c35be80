/*
 * Resolves a requested file name to an asset. A lookup first tries the place remembered in paths,
 * then searches the loaded bundles, and goes to the built-in resources only when no bundle has the
 * file. Bundles are asked by bare file name first and then matched on the full name, so equal file
 * names in different folders stay apart. Lookups by an explicit bundle list skip both the memory
 * and the resources.
 */
#include "framework/LoaderHelper.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/Folders.h"
#include "framework/FileHelper.h"

namespace kestova {

namespace {

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// Accepts both slash kinds: "ui/Panel.prefab" and "ui\Panel.prefab" both give "Panel.prefab".
std::string BareName(const std::string& name) {
    const auto slash = name.find_last_of("/\\");
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

bool HasExtension(const std::string& name) {
    const std::string bare = BareName(name);
    const auto dot = bare.rfind('.');
    // Looks at the last path part only, so "ui.v2/Panel" has no extension; a leading dot, as in
    // ".prefab", does not count as one.
    return dot != std::string::npos && dot > 0;
}

bool HoldsFullName(const engine::AssetBundle& bundle, const std::string& name) {
    const auto names = bundle.GetAllAssetNames();
    // The linear search backs up the binary one, so the answer is right even if the names are not
    // sorted.
    return std::binary_search(names.begin(), names.end(), name) ||
           std::find(names.begin(), names.end(), name) != names.end();
}

// The first of the bundle's full names that denotes the same file, or "".
std::string SameFileName(const engine::AssetBundle& bundle, const std::string& name) {
    for (const auto& full : bundle.GetAllAssetNames())
        if (FileHelper::IsSameFile(full, name)) return full;
    return {};
}

}  // namespace

LoaderHelper::LoaderHelper()
    : resources_(std::make_unique<engine::BuiltinResources>(engine::Folders::Instance().shippedAssetPath())) {
}

void LoaderHelper::SetResourceFolder(const std::filesystem::path& folder) {
    // Destroys the previous resources object, so a reference obtained earlier from resources()
    // must not be kept.
    resources_ = std::make_unique<engine::BuiltinResources>(folder);
}

std::string LoaderHelper::WithDefaultExtension(const std::string& fileName, bool isTemplate) {
    if (isTemplate && !HasExtension(fileName)) return fileName + ".prefab";
    return fileName;
}

std::string LoaderHelper::ResourcePath(const std::string& fileName) {
    std::string path = fileName;
    static constexpr std::string_view kLeading = "Resources/";
    static constexpr std::string_view kInner = "/Resources/";
    if (path.starts_with(kLeading)) path = path.substr(kLeading.size());
    // Runs after the leading cut: "Resources/A/Resources/B.png" becomes "A/Resources/B.png" and
    // then "B.png".
    if (auto at = path.find(kInner); at != std::string::npos) path = path.substr(at + kInner.size());
    return FileHelper::GetFileNameWithoutExtension(path);
}

bool LoaderHelper::IsBundleLoaded(std::string_view bundleName) {
    for (auto* bundle : engine::AssetBundles::Instance().GetAllLoadedAssetBundles())
        if (FileHelper::IsSameFile(bundle->name(), bundleName)) return true;
    return false;
}

// `found` is separate from the result because GetAssetSource must not fall back to the resources
// once a bundle holds the file, even if the load gives null or another type.
std::shared_ptr<engine::Asset> LoaderHelper::FindInBundles(const std::string& name, bool& found) {
    found = false;
    const std::string wanted = Lower(name);
    auto& bundles = engine::AssetBundles::Instance();

    if (auto memory = paths.find(name); memory != paths.end()) {
        engine::AssetBundle* bundle = nullptr;
        // The memory holds the bundle's name, not a pointer, so it is matched against the bundles
        // loaded now and an unloaded one is never touched.
        for (auto* loaded : bundles.GetAllLoadedAssetBundles())
            if (loaded->name() == memory->second.assetbundle) bundle = loaded;
        if (bundle && bundle->Contains(memory->second.assetName)) {
            found = true;
            return bundle->LoadAny(memory->second.assetName);
        }
        // The remembered place no longer holds the asset, so it is forgotten and the full search
        // below runs.
        paths.erase(memory);
    }

    const std::string bare = BareName(wanted);
    for (auto* bundle : bundles.GetAllLoadedAssetBundles()) {
        if (!bundle->Contains(bare)) continue;
        // The exact lower-case name wins; otherwise the first name that IsSameFile accepts is
        // taken.
        std::string full = HoldsFullName(*bundle, wanted) ? wanted : SameFileName(*bundle, wanted);
        // This bundle has a file with the same bare name but in another place, so the search goes
        // on.
        if (full.empty()) continue;
        // Keyed by the name as requested, not the lower-case form, because the lookup above uses
        // that too.
        paths[name] = AssetConfig{bundle->name(), full};
        found = true;
        return bundle->LoadAny(full);
    }
    return nullptr;
}

std::shared_ptr<engine::Asset> LoaderHelper::FindInListedBundles(const std::vector<std::string>& bundleNames,
                                                                 const std::string& fileName) {
    const auto loaded = engine::AssetBundles::Instance().GetAllLoadedAssetBundles();
    // The list is the outer loop, so an earlier bundle name wins whatever order the bundles were
    // loaded in.
    for (const auto& bundleName : bundleNames) {
        for (auto* bundle : loaded) {
            if (!FileHelper::IsSameFile(bundle->name(), bundleName)) continue;
            const std::string full = SameFileName(*bundle, fileName);
            if (!full.empty()) return bundle->LoadAny(full);
        }
    }
    return nullptr;
}

std::shared_ptr<engine::Asset> LoaderHelper::LoadFromResources(const std::string& name) {
    return resources_->LoadAny(ResourcePath(name));
}

bool LoaderHelper::IsAssetInMemory(const std::string& fileName) {
    const std::string bare = BareName(fileName);
    for (auto* bundle : engine::AssetBundles::Instance().GetAllLoadedAssetBundles()) {
        if (HoldsFullName(*bundle, fileName)) return true;
        if (bundle->Contains(bare) && !SameFileName(*bundle, fileName).empty()) return true;
    }
    // Asks by loading, so for a built-in resource the check itself may bring the asset in.
    return resources_->LoadAny(FileHelper::GetFileNameWithoutExtension(fileName)) != nullptr;
}

void LoaderHelper::UnloadAsset(const std::string& fileName, bool unloadAllLoadedObjects) {
    // Lower-cased only for this test, so "UI.AssetBundle" passes as well.
    if (!Lower(fileName).ends_with(".assetbundle")) return;
    auto& bundles = engine::AssetBundles::Instance();
    for (auto* bundle : bundles.GetAllLoadedAssetBundles()) {
        if (!FileHelper::IsSameFile(bundle->name(), fileName)) continue;
        bundles.Unload(bundle, unloadAllLoadedObjects);
        bundles.FreeUnusedAssets();
        // Leaves at the first match, so the loop does not touch the bundle after unloading it.
        return;
    }
}

}  // namespace kestova
