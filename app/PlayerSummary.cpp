/*
 * Gathers one analytics row about the player from the saved game, the device and the inventory,
 * and reports it. UploadPlayer stores the install date before it calls PlayerSummary, so even the
 * first row carries that date.
 */
#include "app/PlayerSummary.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/PurchasingDelivery.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "framework/PlatformHelper.h"
#include "framework/SavedValue.h"
#include "framework/backend/MySystemHelper.h"
#include "social/players/CityPlayerHelper.h"

namespace kestova::KestovaHelper {

namespace {
constexpr const char* kInstallTime = "_Install_Time";
}

AnalyticsDict PlayerSummary() {
    auto& data = GameDataHelper::Get();
    const CityPlayer& player = CityPlayerHelper::Get().GetCurrentPlayer();
    // Two fallbacks are at work here: the Json default covers a key that was never saved, value_or
    // a saved value that yields no text.
    const std::string clubId = SavedValue::AsText(data.GetValue("ClubId", Json(""))).value_or("");
    AnalyticsDict row{
        {"player_id", data.GetPlayerId()},
        {"device_id", engine::Device::Instance().deviceUniqueIdentifier()},
        {"platform", PlatformHelper::GetRootPath()},
        {"max_level", std::int32_t(KestovaHelper2::GetLastPlayLevel())},
        {"version", engine::Device::Instance().applicationVersion()},
        {"socialId", player.socialId},
        {"socialPlatform", player.socialPlatform},
        {"name", player.GetName()},
        // Its JSON text form: the id between quotation marks.
        {"club_id", Json(clubId).dump()},
        {"total_days", std::int32_t(SavedValue::ToInt(data.GetValue("PlayDaily", Json(0))))},
        {"watch_ad_total", std::int32_t(SavedValue::ToInt(data.GetValue("WatchAdTotal", Json(0))))},
        {"playLevelTime", SavedValue::ToDouble(data.GetValue("PlayLevelTime", Json(0)))},
        {"install_Time", SavedValue::AsText(data.GetValue(kInstallTime, Json(""))).value_or("")},
        {"purchasing", GetPurchasingPrice()},
    };
    // Boosters become columns under their own keys, so a key must not match a fixed column above
    // or it would overwrite it. Without an inventory the row simply lacks them.
    if (auto inventory = BoosterHelper::Inventory())
        for (const auto& [key, count] : inventory->GetBoosters()) row[key] = std::int64_t(count);
    return row;
}

void UploadPlayer() {
    auto& data = GameDataHelper::Get();
    // Written once: later starts find the key and keep the first date.
    if (!data.HasValue({kInstallTime})) {
        const engine::DateTime now = MySystemHelper::UtcNow();
        char date[16];
        // Month 3 and day 7 become 03 and 07; with a four-digit year that makes ten characters and
        // the terminator, within the 16 bytes.
        std::snprintf(date, sizeof date, "%02d-%02d-%02d", now.Year(), now.Month(), now.Day());
        data.SetValue(kInstallTime, Json(date));
        data.Save();
    }
    // The two column names must match keys that PlayerSummary puts in the row.
    AnalyticsHelper::Get().Report(kPlayerTable, "player_id", "device_id", {PlayerSummary()});
}

}  // namespace kestova::KestovaHelper
