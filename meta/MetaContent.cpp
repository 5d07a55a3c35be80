#include "meta/MetaContent.h"

#include <system_error>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/Log.h"
#include "framework/LoaderHelper.h"
#include "framework/SingletonClass.h"
// Every component the shipped meta templates name registers through its header.
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "meta/ContextMenu.h"
#include "meta/ContextMenuAnchor.h"
#include "meta/ContextMenuLine.h"
#include "meta/HomeScene.h"
#include "meta/LoadingScene.h"
#include "meta/LobbyScene.h"
#include "meta/MaterialSprite.h"
#include "meta/RoomScene.h"
#include "meta/TransitionScene.h"
#include "ui/BackgroundCanvas.h"
#include "ui/BoosterCounters.h"
#include "ui/UICanvas.h"
#include "ui/UIRemainLabel.h"

namespace kestova {

namespace {

bool LoadFolder(const std::filesystem::path& folder, const std::string& bundle) {
    if (LoaderHelper::IsBundleLoaded(bundle)) return true;
    auto entries = engine::CollectBundleEntries(folder);
    if (!entries) {
        engine::LogError("No bundle sources under " + folder.string());
        return false;
    }
    auto bytes = engine::WriteBundle(bundle, std::move(*entries));
    if (!bytes || !engine::AssetBundles::Instance().LoadFromMemory(std::move(*bytes), bundle)) {
        engine::LogError("Cannot load " + bundle);
        return false;
    }
    return true;
}

}  // namespace

namespace {

struct ContentFolder : SingletonClass<ContentFolder> {
    std::filesystem::path dir;
};

}  // namespace

bool ReloadContentBundle(const std::string& bundle) {
    if (LoaderHelper::IsBundleLoaded(bundle)) return true;
    const auto& dir = ContentFolder::Get().dir;
    if (dir.empty()) return false;
    std::error_code ec;
    for (const auto& folder : {dir / "rooms" / bundle, dir / "bundles" / bundle})
        if (std::filesystem::is_directory(folder, ec)) return LoadFolder(folder, bundle);
    // Folders named without the extension: "meta", "match3".
    const auto stem = dir / "bundles" / std::filesystem::path(bundle).stem();
    if (std::filesystem::is_directory(stem, ec)) return LoadFolder(stem, bundle);
    return false;
}

bool LoadRoomContent(const std::filesystem::path& contentDir) {
    ContentFolder::Get().dir = contentDir;
    bool ok = true;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "rooms", ec))
        if (entry.is_directory()) ok &= LoadFolder(entry.path(), entry.path().filename().string());
    if (ec) {
        engine::LogError("Cannot list the rooms under " + contentDir.string() + ": " + ec.message());
        ok = false;
    }
    ok &= LoadFolder(contentDir / "bundles" / "city.assetbundle", "city.assetbundle");
    ok &= LoadFolder(contentDir / "bundles" / "lobby.assetbundle", "lobby.assetbundle");
    ok &= LoadFolder(contentDir / "bundles" / "lobby_plotes.assetbundle", "lobby_plotes.assetbundle");
    ok &= LoadFolder(contentDir / "bundles" / "meta", "meta.assetbundle");
    return ok;
}

}  // namespace kestova
