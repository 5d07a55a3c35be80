/*
 * Loads the room bundles and four fixed bundles from one content folder. The folder is set first,
 * and the load carries on after a failure: the result is gathered with &=, which still makes the
 * call on its right, so one bad bundle does not keep the others out.
 */
#include "meta/MetaContent.h"

#include <system_error>

#include "engine/core/Log.h"
// Every component the shipped meta and build-event templates name registers through its header.
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "meta/BuildActivityScene.h"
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

bool LoadRoomContent(const std::filesystem::path& contentDir) {
    SetContentFolder(contentDir);
    bool ok = true;
    std::error_code ec;
    // With an error code, a rooms folder that cannot be opened gives an empty loop instead of an
    // exception; ec is tested after it.
    for (const auto& entry : std::filesystem::directory_iterator(contentDir / "rooms", ec))
        if (entry.is_directory()) ok &= LoadBundleFolder(entry.path(), entry.path().filename().string());
    if (ec) {
        engine::LogError("Cannot list the rooms under " + contentDir.string() + ": " + ec.message());
        ok = false;
    }
    ok &= LoadBundleFolder(contentDir / "bundles" / "city.assetbundle", "city.assetbundle");
    ok &= LoadBundleFolder(contentDir / "bundles" / "lobby.assetbundle", "lobby.assetbundle");
    ok &= LoadBundleFolder(contentDir / "bundles" / "lobby_plotes.assetbundle", "lobby_plotes.assetbundle");
    // The folder on disk is "meta", yet it is loaded under the name "meta.assetbundle".
    ok &= LoadBundleFolder(contentDir / "bundles" / "meta", "meta.assetbundle");
    return ok;
}

}  // namespace kestova
