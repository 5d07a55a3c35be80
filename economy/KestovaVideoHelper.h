// The rules of the five rewarded-video placements over the saved game and the configuration.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "economy/LevelRoadSeams.h"
#include "framework/EconomyConfigs.h"

namespace kestova::KestovaVideoHelper {

inline constexpr const char* kOutOfMovesScene = "Scenes/OutOfMovesScene.prefab";
inline constexpr const char* kOutOfMovesForVideoScene = "Scenes/OutOfMovesForVideoScene.prefab";
inline constexpr const char* kAnalyticsTable = "BrivoltVideo";
inline constexpr const char* kSaveMePrefix = "save_me_";
inline constexpr const char* kStartVideoPrefix = "start_video_";
inline constexpr const char* kLocalSalePrefix = "local_sale_";

bool IsTotalVideoMax();
bool IsRewardVideoMax();
bool IsRewardVideoAvailable();
void RecordTotalVideo();
void RecordRewardVideo();
int FailedNumber(const std::string& prefix);
void SetFaildNumber(const std::string& prefix, int number);
// Every finished level: a win clears the failure counters, a loss with at most two moves left adds one.
void LevelResult(bool won, int movesLeft);
void UploadAnalytics(const std::string& type);

// Opens the video form at the attempt's first out-of-moves when the save-me video is available.
void ShowOutOfMoves(const std::string& title, const std::vector<ElementConfig>& goals, int step_number,
                    int faild_number, OutOfMovesAction action);
bool IsSavemeAvailable();
void ShowSavemeVideoAd(std::function<void(bool)> action);

// Never offered without a booster set to give.
bool IsStartVideoAvailable();
InnerBoosterFields RandomStartBooster();
void ShowStartVideo(std::function<void(bool)> action);

bool IsDailyLifeVideoAvailable();
void ShowDailyLifeVideo(std::function<void(bool)> action);

bool IsInboxVideoAvailable();
bool ShowInboxVideoAd(std::function<void(bool)> action);

bool IsDailyBonusReward();
bool ShowDailyBonusVideo(std::function<void(bool)> action);

}  // namespace kestova::KestovaVideoHelper
