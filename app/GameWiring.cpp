#include "app/GameWiring.h"

#include "app/EconomyBench.h"
#include "app/EventsBench.h"
#include "app/KestovaApp.h"
#include "app/StandInPurchases.h"
#include "app/ContentBundles.h"
#include "framework/AssetBundleTask.h"
#include "framework/backend/AssetGateway.h"
#include "level/LevelRoadHooks.h"
#include "meta/ContentUpdate.h"
#include "meta/DecorationHelper.h"
#include "meta/MetaContent.h"
#include "meta/Navigation.h"
#include "ui/Toolkit.h"

namespace kestova::app {

void InstallGame(engine::World& world, const std::filesystem::path& contentDir) {
    SetUpToolkit(world, contentDir);
    LoadEconomyContent(contentDir);
    LoadRoomContent(contentDir);
    auto& seams = StartSeams::Get();
    seams.startServices = [contentDir] { StartEvents(contentDir); };
    seams.startContentUpdate = [&world] { KestovaHelper::UpdateConfigs(world); };
    // The purchase service with the loading popup and the failure box; the simulated store's pay sheet answers.
    seams.startPurchases = [&world] { StartStandInPurchases(world); };
    KestovaHelper::SetBundleLoader(&LoadStartBundles);
    // Bundles that are not on the device come from the asset gateway.
    AssetBundleTask::SetDownloader(&AssetGateway::DownloadBundle);
    // The level road moves behind the curtain.
    auto& hooks = LevelRoadHooks::Get();
    hooks.joinToPlay = &KestovaHelper::JoinToPlay;
    hooks.joinToRoom = [](std::function<void()> then, bool popupChain) {
        KestovaHelper::JoinToRoom(std::move(then), popupChain);
    };
    // The saved theme choices follow a content change before the first room is drawn.
    ExtraHelper::RoomObjectChanged();
}

}  // namespace kestova::app
