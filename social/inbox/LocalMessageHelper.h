// The game's own inbox rows: reward videos, the notification hint, the social page, sign-in and version.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/EconomyConfigs.h"
#include "framework/SingletonBehaviour.h"
#include "framework/SingletonClass.h"
#include "social/inbox/InboxMessageData.h"

namespace kestova {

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
