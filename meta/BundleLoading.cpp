/*
 * Finds a bundle's source folder below the content folder and loads it, unless the bundle is
 * loaded already. LoadBundles() tries this for each name and passes the rest to LoaderHelper, but
 * an installed loader takes over the whole request.
 */
#include "meta/BundleLoading.h"

#include <system_error>

#include "engine/assets/BundleCache.h"
#include "engine/core/Log.h"
#include "framework/LoaderHelper.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {

struct ContentFolder : SingletonClass<ContentFolder> {
    // Empty until SetContentFolder() is called; until then only bundles already loaded succeed.
    std::filesystem::path dir;
};

}  // namespace

void SetContentFolder(const std::filesystem::path& contentDir) {
    ContentFolder::Get().dir = contentDir;
}

bool LoadBundleFolder(const std::filesystem::path& folder, const std::string& bundle) {
    return LoaderHelper::IsBundleLoaded(bundle) || engine::LoadSourceFolder(folder, bundle);
}

bool ReloadContentBundle(const std::string& bundle) {
    if (LoaderHelper::IsBundleLoaded(bundle)) return true;
    const auto& dir = ContentFolder::Get().dir;
    if (dir.empty()) return false;
    // With an error code, is_directory answers false for an unreadable path instead of throwing.
    std::error_code ec;
    for (const auto& folder : {dir / "rooms" / bundle, dir / "bundles" / bundle})
        if (std::filesystem::is_directory(folder, ec)) return LoadBundleFolder(folder, bundle);
    // Folders named without the extension: "meta", "match3".
    const auto stem = dir / "bundles" / std::filesystem::path(bundle).stem();
    if (std::filesystem::is_directory(stem, ec)) return LoadBundleFolder(stem, bundle);
    return false;
}

}  // namespace kestova

namespace kestova::KestovaHelper {

namespace {

struct LoaderSlot : SingletonClass<LoaderSlot> {
    BundleLoader loader;
};

}  // namespace

void SetBundleLoader(BundleLoader loader) {
    LoaderSlot::Get().loader = std::move(loader);
}

void LoadBundles(engine::World& world, const std::vector<std::string>& names, std::function<void()> done) {
    if (auto& loader = LoaderSlot::Get().loader) return loader(world, names, std::move(done));
    std::vector<std::string> missing;
    for (const auto& name : names)
        if (!ReloadContentBundle(name)) missing.push_back(name);
    // With nothing missing, done runs before this call returns.
    if (missing.empty()) {
        if (done) done();
        return;
    }
    LoaderHelper::Get().LoadBundles(world, missing, std::move(done));
}

}  // namespace kestova::KestovaHelper
