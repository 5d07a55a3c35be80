/*
 * Posts reminders when the game is paused or quits and cancels them when it resumes.
 * AppendNotification saves the game, clears what was scheduled, then adds one reminder for each
 * coming day and at most one about lives. The level and the state of the lives come through the
 * callbacks in sources_, each of which may be unset.
 */
#include "framework/backend/NotificationHelper.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/World.h"
#include "framework/GameDataHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/NormalExtensions.h"
#include "framework/backend/DeviceNotification.h"

namespace kestova {

namespace {

std::string Text(const std::string& key) {
    return LocalizationHelper::Get("NormalRegions")->GetString(key, "");
}

}  // namespace

void NotificationHelper::Awake() {
    pause_ = world().onPause.Subscribe([this](bool paused) {
        if (paused)
            AppendNotification();
        else
            CleanNotification();
    });
    quit_ = world().onQuit.Subscribe([this] { AppendNotification(); });
}

const NormalConfig& NotificationHelper::config() {
    // Loaded on first use and kept, so later calls return the same configuration.
    if (!config_) config_ = NormalConfig::GetPlatformOrDefault();
    return *config_;
}

void NotificationHelper::CleanNotification() {
    DeviceNotification::CleanNotification();
}

std::string NotificationHelper::RewardText(const BoosterPackageConfig& package) {
    // Only a package with exactly one booster is spelled out, as "x5 " and the booster's name; an
    // empty or larger one gets the general text.
    if (package.boosters.size() != 1) return Text("notification_bonus_big_package");
    const BoosterConfig& item = package.boosters.front();
    return "x" + format::GroupedInteger(item.number) + " " + Text(item.booster);
}

void NotificationHelper::AppendNotification() {
    GameDataHelper::Get().Save();
    // A pause followed by a quit would otherwise post every reminder twice.
    DeviceNotification::CleanNotification();
    // Without a source the level counts as 0, which gives the plain daily text whenever
    // DailyBonusLevel is above 0.
    const int level = sources_.lastPlayLevel ? sources_.lastPlayLevel() : 0;
    ScheduleDays(config(), level);
    ScheduleLives();
}

void NotificationHelper::ScheduleDays(const NormalConfig& config, int level) {
    const engine::DateTime now = world().clock().Now();
    const auto& packages = config.DailyRewardsConfigs;
    // Starts at tomorrow and stops before NotificationDays: a value of 7 gives six reminders, and
    // 1 or less gives none.
    for (int c = 1; c < config.NotificationDays; ++c) {
        // Counted from today's midnight, not from now. At 22:00 with a setting of 10:30, the first
        // reminder is due in 12 hours 30 minutes.
        const engine::DateTime moment = now.Date() + engine::TimeSpan::FromDays(c) +
                                        engine::TimeSpan::FromHours(config.NotificationHours) +
                                        engine::TimeSpan::FromMinutes(config.NotificationMinutes);
        const engine::TimeSpan delay = moment - now;
        if (level < config.DailyBonusLevel) {
            DeviceNotification::NotificationMessage(Text("title_notification_daily"),
                                                    Text("message_notification_daily"), delay);
            continue;
        }
        std::string reward;
        if (!packages.empty()) {
            size_t index = 0;
            if (c == 1) {
                const int rowday =
                    SavedValue::ToInt(GameDataHelper::Get().GetGroupValue("RowdayReward", "Rowday", 0));
                // Tomorrow's package follows the stored row of days: a Rowday of 2 gives index 2,
                // the third package, and 9 is held at index 6. Later days keep index 0, the first
                // package.
                index = static_cast<size_t>(std::clamp(rowday + 1, 1, 7) - 1);
            }
            // A short list gives its last package instead of reading past its end.
            reward = RewardText(packages[std::min(index, packages.size() - 1)]);
        }
        DeviceNotification::NotificationMessage(
            Text("title_notification_daily_reward"),
            LocalizationHelper::Format(Text("message_notification_daily_reward"), {reward}), delay);
    }
}

void NotificationHelper::ScheduleLives() {
    const auto minutes = [](double m) { return engine::TimeSpan::FromMinutes(m); };
    if (auto left = sources_.freeLivesLeft ? sources_.freeLivesLeft() : std::nullopt) {
        // With at least 40 minutes left, a reminder after 30 still finds 10 minutes or more of
        // free lives. With less left nothing is posted, and either way the reminder about full
        // lives is skipped.
        if (*left >= minutes(40))
            DeviceNotification::NotificationMessage(Text("title_notification_free_life"),
                                                    Text("message_notification_free_life"), minutes(30));
        return;
    }
    auto untilFull = sources_.untilLivesFull ? sources_.untilLivesFull() : std::nullopt;
    if (!untilFull) return;
    // Never sooner than half an hour: lives that are full in 12 minutes are announced after 30,
    // while 95 minutes stay 95.
    DeviceNotification::NotificationMessage(Text("title_notification_limit_life"),
                                            Text("message_notification_limit_life"),
                                            std::max(*untilFull, minutes(30)));
}

}  // namespace kestova
