#include "app/GameWiring.h"

#include <algorithm>
#include <memory>

#include "app/ContentBundles.h"
#include "app/EconomyWiring.h"
#include "app/EventsWiring.h"
#include "app/KestovaApp.h"
#include "app/LevelCameras.h"
#include "app/LevelWiring.h"
#include "app/MetaWiring.h"
#include "app/PurchaseWiring.h"
#include "app/SettingsInstall.h"
#include "board/model/ContentAssets.h"
#include "clubs/ClubHooks.h"
#include "clubs/ClubPopups.h"
#include "clubs/ServerTeamHelper.h"
#include "economy/DailyBonus.h"
#include "framework/AssetBundleTask.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/SingletonClass.h"
#include "framework/backend/AssetGateway.h"
#include "level/LevelRoadHooks.h"
#include "meta/ContentUpdate.h"
#include "meta/DecorationHelper.h"
#include "meta/HomeScene.h"
#include "meta/MetaContent.h"
#include "meta/MetaHooks.h"
#include "meta/Navigation.h"
#include "meta/RoomEntryChain.h"
#include "social/friends/FacebookTipScene.h"
#include "social/inbox/InboxScene.h"
#include "social/network/MySocialHelper.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/SocialBundle.h"
#include "social/players/StartUpHooks.h"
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
    InstallLevel(world, levels);
    InstallMeta();
    InstallSync();
    // The room-entry entries whose screens the social and club code build.
    auto& entry = RoomEntryHooks::Get();
    entry.openRateScene = []() -> BaseScene* { return RateScene::Open(); };
    entry.openClubTip = []() -> BaseScene* {
        return MySceneManager::GetDefault().Popup<ClubTipScene>(ClubTipScene::kPrefab,
                                                                &SceneEffects::ScaleFadeInEffect);
    };
    entry.facebookTipAllowed = [] {
        const auto platforms = MySocialHelper::GetSocialPlatforms();
        return !MySocialHelper::IsLogin() &&
               std::find(platforms.begin(), platforms.end(), SocialPlatform::Facebook) != platforms.end();
    };
    entry.playerName = [] { return CityPlayerHelper::Get().GetCurrentPlayer().GetName(); };
    entry.openFacebookTip = &OpenFacebookTipScene;
    // The room's heads-up buttons and the lives popup's club button.
    auto& meta = MetaHooks::Get();
    meta.openInbox = [] { InboxScene::Open(); };
    meta.openClub = [] { ServerTeamHelper::Get().ShowTeamScene(); };
    LevelRoadHooks::Get().showTeamScene = [] { ServerTeamHelper::Get().ShowTeamScene(); };
    // After a cloud copy or the developer panel's restart, the room of the saved game through the title;
    // name and avatar changes go to the club service.
    auto& startUp = StartUpHooks::Get();
    startUp.activeToRoom = &KestovaHelper::ActiveToRoom;
    startUp.profile = [](const std::string& name, const std::string& avatar) {
        ServerTeamHelper::Get().Profile(name, avatar);
    };
    // The title's sign-in, shown only to a player not signed in.
    auto& title = HomeScene::Hooks();
    title.signedIn = &MySocialHelper::IsLogin;
    title.signIn = [](int platform, std::function<void()> reported) {
        if (platform != int(SocialPlatform::Facebook)) return;
        MySocialHelper::Login(SocialPlatform::Facebook, std::move(reported));
    };
}

bool GameInstalled() {
    return GameLevels::Get().files != nullptr;
}

void InstallGame(engine::World& world, const std::filesystem::path& contentDir) {
    SetUpToolkit(world, contentDir);
    AddLevelCameras(world);
    InstallSettings(contentDir);
    LoadEconomyContent(contentDir);
    LoadRoomContent(contentDir);
    for (const char* bundle : {"level", "events"}) ReloadContentBundle(bundle);
    auto& levels = GameLevels::Get();
    levels.files = std::make_unique<ContentAssets>(contentDir);
    InstallPlay(world, *levels.files);
    // The comic's name popup lives with the players' screens, and so does the name it greets.
    SocialBundle::Load(contentDir);
    MetaHooks::Get().playerName = [] { return CityPlayerHelper::Get().GetCurrentPlayer().GetName(); };
    KestovaHelper::SetBundleLoader(&LoadStartBundles);
    // Bundles that are not on the device come from the asset gateway.
    AssetBundleTask::SetDownloader(&AssetGateway::DownloadBundle);
    AssetBundleTask::SetVerifier(&KestovaHelper::VerifyDownload);
    // The saved theme choices follow a content change before the first room is drawn.
    ExtraHelper::RoomObjectChanged();
}

void InstallGameAndTexts(engine::World& world, std::function<void()> ready) {
    InstallGame(world, ContentFolder());
    LoadStartBundles(world, {"local.assetbundle"}, std::move(ready));
}

}  // namespace kestova::app
