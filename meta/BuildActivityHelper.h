// The build event: its dates and saved marks, the tokens, the progress over the items built and its rungs.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/core/Clock.h"
#include "framework/SaleConfigs.h"
#include "level/LevelRoadHooks.h"

namespace kestova {

class BuildActivityHelper {
public:
    static constexpr const char* kGroup = "build_activity";
    static constexpr const char* kBuilds = "apartment_builds";
    static constexpr const char* kToken = "booster_build_activity";
    static constexpr const char* kScene = "Scenes/BuildActivityScene.prefab";
    static constexpr const char* kButton = "FrontCanvas/Background/LeftLayouts/BuildActivityUI";
    static constexpr int kIntroTokens = 50;

    // What an exchange changed: the progress before and after, and the rung it pays (1-based, 0 none).
    struct Exchange {
        float old = 0;
        float now = 0;
        int rung = 0;
    };

    // The shipped configuration when it can drive the event; none (logged) when it has other than three
    // rungs, rungs not ascending within (0, 1], dates that do not parse or items priced 0 in total.
    static std::shared_ptr<const BuildActivityConfig> Config();
    // Why a configuration cannot run; none when it can.
    static std::optional<std::string> Invalid(const BuildActivityConfig& config);

    static engine::TimeSpan GetRemainLabel();
    static bool IsRunning();
    static bool IsShowing();
    static bool TryShowing();
    static void ShowExchange();
    static bool HasExchange();
    static float GetProgress();
    static float GetProgressInData();
    static void SetProgressInData(float progress);
    static void Close();

    static bool IsBuilt(const BuildThemeConfig& item);
    // The item's placement carries a look in the apartment.
    static bool IsThemed(const BuildThemeConfig& item);
    // The fill of the bar picture for a progress, the three rungs at fixed points.
    static float Bar(float progress, const BuildActivityConfig& config);
    // The first rung (1-based) with old < its progress <= now; 0 when none.
    static int PassedRung(float old, float now, const BuildActivityConfig& config);

    // A paid item: the built mark, the look on its placement, the new progress and the rung it passes
    // waiting for collection reach the disk in one save, so a run ended before the rung's popup is
    // collected neither loses nor repeats it.
    static Exchange Build(const BuildThemeConfig& item);
    // The rung waiting for collection (1-based), 0 when none.
    static int PendingRung();
    // Opens the reward popup of the rung passed by an exchange; the grant clears it in the same save.
    // False when none waits or its popup is already open.
    static bool RewardPending();
    static void OpenRungReward(int rung);

    // The board's token overlays for a level of that difficulty.
    static LevelRoadHooks::BuildTokenOdds Odds(const std::string& hard);
};

}  // namespace kestova
