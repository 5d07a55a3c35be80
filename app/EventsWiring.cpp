/*
 * Fills the EventButtonHooks table, so the heads-up buttons reach the timed events through plain
 * functions. InstallEvents gives each event a running check, a time span and an opener; two of the
 * openers go through Open, which pops the scene up on the default stack. Every hook is assigned,
 * not appended, so a repeated call leaves the same table.
 */
#include "app/EventsWiring.h"

#include "economy/ActivityCollectHelper.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/DailyBonusScene.h"
#include "economy/EventGroups.h"
#include "economy/EventScenes.h"
#include "economy/PassLevelRewardLevelHelper.h"
#include "economy/VersionRewardScene.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "ui/EventButtons.h"
#include "ui/SceneBoundUI.h"

namespace kestova {

namespace {
template <class T>
BaseScene* Open(const std::string& name) {
    return MySceneManager::GetDefault().Popup<T>(name, &SceneEffects::ScaleFadeInEffect,
                                                 &SceneEffects::ScaleFadeOutEffect);
}
}  // namespace

void InstallEvents() {
    auto& hooks = EventButtonHooks::Get();
    hooks.continueWin = {ContinueWinRunningHelper::IsRunning, ContinueWinRunningHelper::TimeSpan,
                         [] { return Open<ContinueWinScene>(ContinueWinRunningHelper::kScene); }};
    hooks.passLevelReward = {PassLevelRewardLevelHelper::IsRunning, PassLevelRewardLevelHelper::TimeSpan,
                             [] { return Open<PassLevelRewardScene>(PassLevelRewardLevelHelper::kScene); }};
    hooks.activityCollect = {ActivityCollectHelper::IsRunning, ActivityCollectHelper::TimeSpan,
                             ActivityCollectHelper::ShowScene};
    hooks.updateWinNumber = ContinueWinRunningHelper::UpdateWinNumber;
    hooks.winNumber = ContinueWinRunningHelper::GetWinNumber;
    // Turns a rung index into its icon name. An index outside the list gives an empty string: with
    // three rungs, 0 to 2 name an icon, while -1 and 3 do not.
    hooks.rungIcon = [](int at) {
        const auto behave = EventGroups::Behave();
        const auto& rungs = behave->ContinueWinBoosters;
        return at >= 0 && at < int(rungs.size()) ? rungs[size_t(at)].icon : std::string();
    };
    hooks.collectProgress = ActivityCollectHelper::fillAmountString2;
}

}  // namespace kestova
