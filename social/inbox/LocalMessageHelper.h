// The game's own inbox rows: reward videos, the notification hint, the social page, sign-in and version.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "framework/HookList.h"

#include "engine/core/Event.h"
#include "framework/EconomyConfigs.h"
#include "framework/SingletonBehaviour.h"
#include "framework/SingletonClass.h"
#include "social/inbox/InboxMessageData.h"

namespace kestova {

// The adverts and daily-bonus state the local rows read; each seam answers "not offered" until wired.
class LocalRowSeams : public SingletonClass<LocalRowSeams> {
public:
    std::function<bool()> isInboxVideoAvailable;
    // Shows the reward video; the callback says whether it was watched to the end.
    std::function<void(std::function<void(bool)>)> showInboxVideoAd;
    std::function<bool()> isDailyBonusReward;
    std::function<void(std::function<void(bool)>)> showDailyBonusVideo;
    std::function<void(const std::string&)> uploadAnalytics;
    // Whole days since the daily bonus was claimed; negative when unknown.
    std::function<int()> rowdayRewardDays;
    std::function<BoosterPackageConfig()> nextDailyBonusBooster;
    // The player's advert settings; null when none apply.
    std::function<std::shared_ptr<VideoConfig>()> videoConfig;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("LocalRowSeams", "isInboxVideoAvailable", isInboxVideoAvailable),
                HookRow("LocalRowSeams", "showInboxVideoAd", showInboxVideoAd),
                HookRow("LocalRowSeams", "isDailyBonusReward", isDailyBonusReward),
                HookRow("LocalRowSeams", "showDailyBonusVideo", showDailyBonusVideo),
                HookRow("LocalRowSeams", "uploadAnalytics", uploadAnalytics),
                HookRow("LocalRowSeams", "rowdayRewardDays", rowdayRewardDays),
                HookRow("LocalRowSeams", "nextDailyBonusBooster", nextDailyBonusBooster),
                HookRow("LocalRowSeams", "videoConfig", videoConfig)};
    }
};

class LocalMessageHelper : public SingletonBehaviour<LocalMessageHelper> {
public:
    static constexpr const char* kVersionAsset = "new_version.txt";

    engine::Event<> onChanged;

    std::vector<InboxMessageData> GetMessage();
    int GetNumber() const;
    InboxMessageData GetDailyWatchVideoReward();
    InboxMessageData GetDailyDoubleReward();

    // Whether `newest` (the asset's text) names a version above `running`; false when either is no version.
    static bool HasNewerVersion(const std::string& newest, const std::string& running);

private:
    bool ShowsDailyWatchRow() const;
    std::string DailyIcon() const;
};

}  // namespace kestova
