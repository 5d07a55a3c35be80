#include "app/GameWiring.h"

#include <algorithm>
#include <memory>

#include "app/ContentBundles.h"
#include "app/EconomyBench.h"
#include "app/EventsBench.h"
#include "app/KestovaApp.h"
#include "app/PlayerSummary.h"
#include "app/StandInPurchases.h"
#include "board/model/ContentAssets.h"
#include "clubs/ClubPopups.h"
#include "economy/EconomyWiring.h"
#include "economy/EventsWiring.h"
#include "economy/GoogleAdHelper.h"
#include "economy/PurchaseWiring.h"
#include "engine/platform/AdProvider.h"
#include "framework/AssetBundleTask.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "framework/backend/AssetGateway.h"
#include "level/LevelRoadHooks.h"
#include "level/LevelWiring.h"
#include "meta/ContentUpdate.h"
#include "meta/DecorationHelper.h"
#include "meta/MetaContent.h"
#include "meta/MetaSeams.h"
#include "meta/MetaWiring.h"
#include "meta/Navigation.h"
#include "meta/RoomEntryChain.h"
#include "social/friends/FacebookTipScene.h"
#include "social/network/MySocialHelper.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/SocialBundle.h"
#include "social/settings/RateScene.h"
#include "social/sync/SyncWiring.h"
#include "ui/Toolkit.h"

namespace kestova::app {

namespace {

// The shipped level files the road reads for the whole run.
struct GameLevels : SingletonClass<GameLevels> {
    std::unique_ptr<ContentAssets> files;
};

}  // namespace

void InstallPlay(engine::World& world, const TextAssetSource& levels) {
    InstallEconomy();
    InstallEvents();
    // The road first: the rooms then replace its ways in and out of the level.
    InstallLevelRoad(world, levels);
    InstallMeta();
    InstallSync();
    // The room-entry entries whose screens the social and club code build.
    auto& entry = RoomEntrySeams::Get();
    entry.openRateScene = []() -> BaseScene* { return RateScene::Open(); };
    entry.openClubTip = []() -> BaseScene* {
        return MySceneManager::GetDefault().Popup<ClubTipScene>(ClubTipScene::kPrefab, &SceneEffects::ScaleFadeInEffect);
    };
    entry.facebookTipAllowed = [] {
        const auto platforms = MySocialHelper::GetSocialPlatforms();
        return !MySocialHelper::IsLogin() &&
               std::find(platforms.begin(), platforms.end(), SocialPlatform::Facebook) != platforms.end();
    };
    entry.playerName = [] { return CityPlayerHelper::Get().GetCurrentPlayer().GetName(); };
    entry.openFacebookTip = &OpenFacebookTipScene;
}

void StartPlayServices() {
    StartPurchases();
    auto& ads = GoogleAdHelper::Get();
    // In the window the viewer closes the advert.
    ads.provider().rewardedVideo().script.show = engine::AdScript::Show::ByViewer;
    if (!ads.provider().initialized()) ads.Initialize();
}

void InstallGame(engine::World& world, const std::filesystem::path& contentDir) {
    SetUpToolkit(world, contentDir);
    LoadEconomyContent(contentDir);
    LoadRoomContent(contentDir);
    for (const char* bundle : {"level", "events"}) ReloadContentBundle(bundle);
    auto& levels = GameLevels::Get();
    levels.files = std::make_unique<ContentAssets>(contentDir);
    InstallPlay(world, *levels.files);
    auto& seams = StartSeams::Get();
    seams.startServices = [contentDir] { StartEvents(contentDir); };
    seams.startContentUpdate = [&world] { KestovaHelper::UpdateConfigs(world); };
    seams.uploadPlayer = &KestovaHelper::UploadPlayer;
    // The purchase service with the loading popup and the failure box; the simulated store's pay sheet answers.
    seams.startPurchases = [&world] { StartStandInPurchases(world); };
    seams.registerPlayer = [] { CityPlayerHelper::Get().Register(); };
    // The comic's name popup lives with the players' screens, and so does the name it greets.
    SocialBundle::Load(contentDir);
    MetaSeams::Get().playerName = [] { return CityPlayerHelper::Get().GetCurrentPlayer().GetName(); };
    KestovaHelper::SetBundleLoader(&LoadStartBundles);
    // Bundles that are not on the device come from the asset gateway.
    AssetBundleTask::SetDownloader(&AssetGateway::DownloadBundle);
    AssetBundleTask::SetVerifier(&KestovaHelper::VerifyDownload);
    // The level road moves behind the curtain.
    auto& hooks = LevelRoadHooks::Get();
    hooks.joinToPlay = &KestovaHelper::JoinToPlay;
    hooks.joinToRoom = [](std::function<void()> then, bool popupChain) {
        KestovaHelper::JoinToRoom(std::move(then), popupChain);
    };
    // The saved theme choices follow a content change before the first room is drawn.
    ExtraHelper::RoomObjectChanged();
}

void InstallGameAndTexts(engine::World& world, std::function<void()> ready) {
    InstallGame(world, ContentFolder());
    LoadStartBundles(world, {"local.assetbundle"}, std::move(ready));
}

}  // namespace kestova::app
