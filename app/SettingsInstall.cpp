/*
 * Connects the settings, report and sharing side of the game to screens that know it only through
 * hooks. The hooks are functions run later, so the player's name, for one, is looked up at each
 * call and not fixed at start-up.
 */
#include "app/SettingsInstall.h"

#include "framework/PlatformHelper.h"
#include "level/LevelRoadHooks.h"
#include "meta/MetaHooks.h"
#include "meta/MyStoryHelper.h"
#include "social/friends/FacebookTipScene.h"
#include "social/friends/FriendsScene.h"
#include "social/inbox/InboxHooks.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/SocialBundle.h"
#include "social/settings/MiniSettingScene.h"
#include "social/settings/ReportScene.h"
#include "social/settings/SettingScene.h"
#include "social/settings/ShareScene.h"

namespace kestova {

void InstallSettings(const std::filesystem::path& contentDir) {
    // Loaded before the hooks are filled, so no hook can open a popup ahead of its bundle.
    SocialBundle::Load(contentDir);
    MetaHooks::Get().openSettings = [] { SettingScene::Open([] { PlatformHelper::OnApplicationQuit(); }); };
    LevelRoadHooks::Get().showMiniSetting = [](std::function<void()> leave) {
        MiniSettingScene::Open(std::move(leave));
    };
    // The story names the player as the network knows them.
    MyStoryHelper::Get().playerName = [] { return CityPlayerHelper::Get().GetCurrentPlayer().GetName(); };
    InboxHooks::Get().openReport = [](const std::string& title) { ReportScene::Open({}, title); };
}

}  // namespace kestova
