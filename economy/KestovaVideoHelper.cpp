/*
 * Decides when each rewarded video may be offered, shows it through GoogleAdHelper and books the
 * outcome in the saved game. The availability tests compare saved counters with the configured
 * limits; the Show functions raise those counters, but only for a watched video, and run the
 * caller's action last, so it sees the new values. LevelResult feeds the failure counters that the
 * save-me and start videos wait for. ShowOutOfMoves picks between the video and the plain screen
 * when a level runs out of moves.
 */
#include "economy/KestovaVideoHelper.h"

#include <nlohmann/json.hpp>

#include "economy/CurrentLevel.h"
#include "economy/GoogleAdHelper.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "framework/backend/AnalyticsHelper.h"
#include "framework/backend/KestovaHelper3.h"
#include "framework/backend/MySystemHelper.h"

namespace kestova::KestovaVideoHelper {

namespace {

constexpr const char* kDaily = KestovaHelper3::kDailyGroup;

// A key not yet saved reads as 0, so counters need no setting up.
int Daily(const std::string& key) {
    return SavedValue::ToInt(GameDataHelper::Get().GetGroupValue(kDaily, key, 0));
}
void AddDaily(const std::string& key) { GameDataHelper::Get().SetGroupValue(kDaily, key, Daily(key) + 1); }
int Level() { return KestovaHelper2::GetLastPlayLevel(); }
bool VideoLoaded() { return GoogleAdHelper::Get().IsVideoReady(); }
void Toast(const std::string& key) {
    MemoryStringExtensions::showAsToast(LocalizationHelper::Get("NormalRegions")->GetString(key));
}

}  // namespace

// The limit is the number of videos allowed: with videoMax 5, the fifth is still offered and the
// sixth is not.
bool IsTotalVideoMax() { return Daily("WatchAdNumber") >= PlatformNormalConfig::GetPlatformOrDefault()->videoMax; }

bool IsRewardVideoMax() { return Daily("RewardWatchAdNumber") >= PlatformVideoConfig::GetVideoConfig().RewardVideoMax; }

bool IsRewardVideoAvailable() { return !IsTotalVideoMax() && !IsRewardVideoMax() && VideoLoaded(); }

void RecordTotalVideo() {
    auto& data = GameDataHelper::Get();
    // This running total sits outside the daily group and plays no part in the limits;
    // IsTotalVideoMax reads WatchAdNumber.
    data.SetValue("WatchAdTotal", SavedValue::ToInt(data.GetValue("WatchAdTotal", 0)) + 1);
    AddDaily("WatchAdNumber");
}

void RecordRewardVideo() {
    // The total is included here, so a caller must not record it separately or the video counts
    // twice.
    RecordTotalVideo();
    AddDaily("RewardWatchAdNumber");
}

int FailedNumber(const std::string& prefix) { return Daily(prefix + "level_failed_number"); }

void SetFaildNumber(const std::string& prefix, int number) {
    GameDataHelper::Get().SetGroupValue(kDaily, prefix + "level_failed_number", number);
}

// The three counters move together here. From 1, a loss with 2 moves left gives 2, a loss with 3
// left changes nothing, and a win gives 0.
void LevelResult(bool won, int movesLeft) {
    for (const char* prefix : {kSaveMePrefix, kStartVideoPrefix, kLocalSalePrefix}) {
        if (won)
            SetFaildNumber(prefix, 0);
        else if (movesLeft <= 2)
            SetFaildNumber(prefix, FailedNumber(prefix) + 1);
    }
}

void UploadAnalytics(const std::string& type) {
    // Partition and row come from one reading of the clock, so they cannot fall on different sides
    // of midnight.
    const engine::DateTime utc = engine::World::Current()->clock().UtcNow();
    const std::string partition = DateTimeExtensions::ToShortDateString2(utc);
    const std::string row = DateTimeExtensions::ToLongHourString(utc) + "_" + GameDataHelper::Get().GetPlayerId();
    AnalyticsHelper::Get().Report(kAnalyticsTable, partition, row, {AnalyticsDict{{"type", type}}});
    GoogleAdHelper::Get().usageAnalytics().LogEvent(type);
}

void ShowOutOfMoves(const std::string& title, const std::vector<ElementConfig>& goals, int step_number,
                    int faild_number, OutOfMovesAction action) {
    // The choice is made once, so the reported event and the opened screen agree.
    const bool video = faild_number == 0 && IsSavemeAvailable();
    if (video) UploadAnalytics("save_me_video_btn_showing");
    const char* name = video ? kOutOfMovesForVideoScene : kOutOfMovesScene;
    BaseScene* scene = MySceneManager::GetDefault().Popup<BaseScene>(name, &SceneEffects::ScaleFadeInEffect,
                                                                     &SceneEffects::ScaleFadeOutEffect);
    // The screen is opened as a BaseScene and then asked for its other base class. A null scene
    // also casts to null, so the one test below covers a missing screen and one of the wrong
    // class.
    auto* start = dynamic_cast<OutOfMovesStart*>(scene);
    if (!start) {
        // Without its screen the level would wait for an answer for ever: it gives up instead.
        engine::LogError(std::string("Out-of-moves screen ") + name + " is missing or cannot start; the level ends");
        if (scene) MySceneManager::GetDefault().Close(scene);
        if (action) action(false, RevivalConfig{});
        return;
    }
    start->OnStart(title, goals, step_number, faild_number, std::move(action));
}

bool IsSavemeAvailable() {
    const VideoConfig config = PlatformVideoConfig::GetVideoConfig();
    // The level bound is inclusive here, unlike those of the start and life videos: with end_level
    // 10, level 10 qualifies, while a start_level of 10 needs level 11.
    return IsRewardVideoAvailable() && FailedNumber(kSaveMePrefix) >= config.failed_number_end_video &&
           Level() >= config.end_level && Daily("WatchAdAppendStep") < config.end_limit;
}

// The click is reported even if the showing is refused, and a refusal is not passed on: the action
// then never runs. Ask IsSavemeAvailable first; the start and daily life videos work the same way
// with their own tests.
void ShowSavemeVideoAd(std::function<void(bool)> action) {
    UploadAnalytics("save_me_video_btn_onclick");
    GoogleAdHelper::Get().ShowVideoAd([action = std::move(action)](bool watched) {
        if (watched) {
            RecordRewardVideo();
            UploadAnalytics("save_me_video_btn_watch");
            AddDaily("WatchAdAppendStep");
        }
        if (action) action(watched);
    });
}

bool IsStartVideoAvailable() {
    const VideoConfig config = PlatformVideoConfig::GetVideoConfig();
    // An empty booster set rules the offer out, since RandomStartBooster would have nothing to
    // draw.
    return !config.innerBoosterConfigs.empty() && IsRewardVideoAvailable() && Level() > config.start_level &&
           Daily("daily_start_video_number") < config.start_limit &&
           FailedNumber(kStartVideoPrefix) >= config.failed_number_start_video;
}

InnerBoosterFields RandomStartBooster() {
    const VideoConfig config = PlatformVideoConfig::GetVideoConfig();
    // An empty set gives default fields instead of indexing into an empty list.
    if (config.innerBoosterConfigs.empty()) return {};
    const int at = engine::World::Current()->random().Range(0, int(config.innerBoosterConfigs.size()));
    return config.innerBoosterConfigs[size_t(at)];
}

void ShowStartVideo(std::function<void(bool)> action) {
    UploadAnalytics("replay_video_btn_onclick");
    GoogleAdHelper::Get().ShowVideoAd([action = std::move(action)](bool watched) {
        if (watched) {
            AddDaily("daily_start_video_number");
            RecordRewardVideo();
            UploadAnalytics("replay_video_btn_watch");
        }
        if (action) action(watched);
    });
}

bool IsDailyLifeVideoAvailable() {
    const VideoConfig config = PlatformVideoConfig::GetVideoConfig();
    return IsRewardVideoAvailable() && Daily("daily_life_watch_video_number") < config.daily_life_limit &&
           Level() > config.life_level;
}

// A watched video counts three times over: towards the total, the shared reward limit and this
// placement's own daily limit.
void ShowDailyLifeVideo(std::function<void(bool)> action) {
    UploadAnalytics("life_video_btn_onclick");
    GoogleAdHelper::Get().ShowVideoAd([action = std::move(action)](bool watched) {
        if (watched) {
            UploadAnalytics("life_video_btn_watch");
            RecordRewardVideo();
            AddDaily("daily_life_watch_video_number");
        }
        if (action) action(watched);
    });
}

bool IsInboxVideoAvailable() {
    // Only the total limit applies, so this video can still be offered after the shared reward
    // limit is used up.
    if (IsTotalVideoMax() || !VideoLoaded()) return false;
    const Json ticks = GameDataHelper::Get().GetGroupValue(kDaily, "WatchAdTicks", Json());
    const auto text = SavedValue::ToText(ticks);
    // No saved time, or one that cannot be parsed below, counts as no wait at all.
    if (!text) return true;
    const auto& clock = engine::World::Current()->clock();
    const auto last = DateTimeExtensions::ParseRoundTrip(*text, clock);
    if (!last) return true;
    const int interval = PlatformVideoConfig::GetConfig()->interval_minute;
    // With an interval of 30 and the last video at 12:00, the answer is false at 12:29 and true
    // from 12:30.
    return (MySystemHelper::Now() - *last).TotalMinutes() >= double(interval);
}

// The waiting interval is not tested here, only in IsInboxVideoAvailable. A false result means a
// message was shown and the action will not run.
bool ShowInboxVideoAd(std::function<void(bool)> action) {
    if (IsTotalVideoMax()) {
        Toast("message_video_limit");
        return false;
    }
    const bool shown = GoogleAdHelper::Get().ShowVideoAd([action = std::move(action)](bool watched) {
        if (watched) {
            RecordTotalVideo();
            // The wait starts from a watched video; one closed early leaves the old time in place.
            GameDataHelper::Get().SetGroupValue(
                kDaily, "WatchAdTicks", SavedValue::Date(MySystemHelper::Now(), engine::World::Current()->clock()));
        }
        if (action) action(watched);
    });
    if (!shown) Toast("message_video_waiting");
    return shown;
}

bool IsDailyBonusReward() { return SavedValue::ToBool(GameDataHelper::Get().GetValue("daily_bonus_reward", false)); }

bool ShowDailyBonusVideo(std::function<void(bool)> action) {
    const bool shown = GoogleAdHelper::Get().ShowVideoAd([action = std::move(action)](bool watched) {
        if (watched) {
            RecordTotalVideo();
            // Set before the action runs, so IsDailyBonusReward is already true inside it. The
            // flag lies outside the daily group, and no function here clears it.
            GameDataHelper::Get().SetValue("daily_bonus_reward", true);
        }
        if (action) action(watched);
    });
    if (!shown) Toast("message_video_waiting");
    return shown;
}

}  // namespace kestova::KestovaVideoHelper
