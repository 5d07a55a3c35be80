/*
 * Loads the social content and then fills the hooks through which other modules open these
 * screens, so those modules need not include the scene headers. The hooks open scenes or look up
 * the player when they are called, not here.
 */
#include "social/settings/SettingsInstall.h"

#include "framework/PlatformHelper.h"
#include "level/LevelRoadHooks.h"
#include "meta/MetaSeams.h"
#include "meta/MyStoryHelper.h"
#include "social/friends/FacebookTipScene.h"
#include "social/friends/FriendsScene.h"
#include "social/inbox/InboxSeams.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/SocialBundle.h"
#include "social/settings/MiniSettingScene.h"
#include "social/settings/ReportScene.h"
#include "social/settings/SettingScene.h"
#include "social/settings/ShareScene.h"

namespace kestova {

void InstallSettings(const std::filesystem::path& contentDir) {
    SocialBundle::Load(contentDir);
    // Quitting from settings calls the platform's quit handler, while the level popup below runs
    // the leave action its caller passes in.
    MetaSeams::Get().openSettings = [] { SettingScene::Open([] { PlatformHelper::OnApplicationQuit(); }); };
    LevelRoadHooks::Get().showMiniSetting = [](std::function<void()> leave) {
        MiniSettingScene::Open(std::move(leave));
    };
    // The story names the player as the network knows them.
    MyStoryHelper::Get().playerName = [] { return CityPlayerHelper::Get().GetCurrentPlayer().GetName(); };
    // The report gets an empty action, so its close button only closes the popup.
    InboxSeams::Get().openReport = [](const std::string& title) { ReportScene::Open({}, title); };
}

}  // namespace kestova
