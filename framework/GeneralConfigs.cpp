/*
 * Computes the answers that need more than a field read from the config records: a coin ratio, the
 * offer for a revival, the update text and the rating window. The record-filling code for these
 * types is also instantiated here.
 */
#include "framework/GeneralConfigs.h"

#include <algorithm>

#include "framework/ConfigEnvironment.h"
#include "framework/ConfigMapper.h"
#include "framework/JsonConfigDefinitions.h"
#include "framework/LocalizationHelper.h"

namespace kestova {

int32_t NormalConfig::CoinsMultiplier(int32_t levelCoins) const {
    if (LevelNormalCoins == 0) {
        engine::LogError("NormalConfig: LevelNormalCoins is 0; the coin multiplier shows as 1");
        return 1;
    }
    // Integer division drops the remainder: with LevelNormalCoins 20, 50 coins give 2 and 10 coins
    // give 0.
    return levelCoins / LevelNormalCoins;
}

const RevivalConfig* NormalConfig::GetRevivalConfig(int index) const {
    // Must come before the clamp, because size() - 1 on an empty list would wrap to a huge index.
    if (RevivalConfigs.empty()) return nullptr;
    // With three offers, index -1 gives the first and 5 the third. The pointer goes into
    // RevivalConfigs, so changing that list can invalidate it.
    return &RevivalConfigs[std::clamp<size_t>(size_t(std::max(index, 0)), 0, RevivalConfigs.size() - 1)];
}

std::string PlatformNormalConfig::GetUpdateVersionString(const std::string& start_version_string) const {
    auto versionTable = LocalizationHelper::Get("version");
    auto normal = LocalizationHelper::Get("NormalRegions");
    auto text = [](const LocalizationHelper& table, const std::string& key) {
        // A key missing from the table becomes empty text, so the popup still builds.
        return table.Find(key).value_or("");
    };
    std::string result = text(*versionTable, "message_update_version");
    for (const auto& v : version_rewards) {
        if (!VersionText::IsHigher(v, start_version_string)) continue;
        result += LocalizationHelper::Format(text(*normal, "ui_setting_version"), {v}) + "\n";
        result += text(*versionTable, "message_update_version_" + v) + "\n\n";
    }
    return result;
}

bool PlatformNormalConfig::IsRatingRewardWithheld(const std::string& country, int hour) const {
    const bool listed =
        std::find(RatingCountrys.begin(), RatingCountrys.end(), country) != RatingCountrys.end();
    // Both ends are exclusive: with 8 and 20, the hours 9 to 19 match.
    return listed && RatingStartHours < hour && hour < RatingEndHours;
}

template void FillConfigRecord<NormalConfig>(const engine::ConfigAsset&, NormalConfig&);
template void FillConfigRecord<PlatformNormalConfig>(const engine::ConfigAsset&, PlatformNormalConfig&);
template void FillConfigRecord<MoreGameConfig>(const engine::ConfigAsset&, MoreGameConfig&);
template class JsonConfig<ServerConfig>;

}  // namespace kestova
