/*
 * Keeps one content folder for the whole run and sorts the wanted bundles by where they can come
 * from. Those already loaded are skipped, those with a usable source folder are loaded on the
 * spot, and the rest go to the loader in one call. When none are left for the loader, done runs
 * before LoadStartBundles returns.
 */
#include "app/ContentBundles.h"

#include <system_error>

#include "framework/LoaderHelper.h"
#include "framework/SingletonClass.h"
#include "meta/BundleLoading.h"
#include "ui/CommonAssets.h"

namespace kestova::app {

namespace {

struct Folder : SingletonClass<Folder> {
    std::filesystem::path dir;
};

// The sources of `bundle`: bundles/<name>, bundles/<name without extension>, or a room's folder.
std::filesystem::path SourcesOf(const std::string& bundle) {
    const auto& dir = ContentFolder();
    const std::string stem = std::filesystem::path(bundle).stem().string();
    std::error_code ec;
    // The first folder that exists wins. The error code makes a failed lookup count as "not there"
    // instead of throwing.
    for (const auto& folder : {dir / "bundles" / bundle, dir / "bundles" / stem, dir / "rooms" / bundle})
        if (std::filesystem::is_directory(folder, ec)) return folder;
    return {};
}

}  // namespace

void SetContentFolder(const std::filesystem::path& folder) {
    Folder::Get().dir = folder;
}

const std::filesystem::path& ContentFolder() {
    auto& dir = Folder::Get().dir;
    if (dir.empty()) dir = CommonAssets::DefaultContentDir();
    return dir;
}

void LoadStartBundles(engine::World& world, const std::vector<std::string>& names,
                      std::function<void()> done) {
    std::vector<std::string> fromDevice;
    for (const auto& name : names) {
        if (LoaderHelper::IsBundleLoaded(name)) continue;
        const auto sources = SourcesOf(name);
        // Sources that fail to load are not fatal: the name falls back to the loader.
        if (sources.empty() || !LoadBundleFolder(sources, name)) fromDevice.push_back(name);
    }
    if (fromDevice.empty()) {
        if (done) done();
        return;
    }
    LoaderHelper::Get().LoadBundles(world, fromDevice, std::move(done));
}

}  // namespace kestova::app
