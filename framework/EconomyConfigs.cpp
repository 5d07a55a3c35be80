/*
 * Sorts the player into a style from saved data and the current level, then picks the matching
 * video limits. It also instantiates the record filling for four asset types.
 */
#include "framework/EconomyConfigs.h"

#include "framework/ConfigEnvironment.h"
#include "framework/ConfigMapper.h"
#include "framework/GameDataHelper.h"

namespace kestova {

PlayerStyle PlatformVideoConfig::GetPlayerStyle() const {
    auto& data = GameDataHelper::Get();
    const Json purchases = data.GetValue("purchasing_completed", Json());
    // Tested first, so one purchase makes the player Paying whatever the thresholds say.
    if (purchases.is_array() && !purchases.empty()) return PlayerStyle::Paying;
    if (SavedValue::ToInt(data.GetValue("PlayDaily", 0)) < FreePlayerDaily) return PlayerStyle::None;
    if (ConfigEnvironment::Get().CurrentLevel() < FreePlayerLevel) return PlayerStyle::None;
    return PlayerStyle::NotPaying;
}

VideoConfig PlatformVideoConfig::GetVideoConfig() {
    auto config = GetConfig();
    std::shared_ptr<VideoConfig> chosen;
    switch (config->GetPlayerStyle()) {
        case PlayerStyle::NotPaying:
            chosen = config->NoPayingPlayer;
            break;
        case PlayerStyle::Paying:
            chosen = config->PayingPlayer;
            break;
        case PlayerStyle::None:
            chosen = config->NonePlayer;
            break;
    }
    // Returns a copy, so callers cannot alter the shared record, and a null pointer turns into
    // zero limits.
    return chosen ? *chosen : VideoConfig{};
}

// Explicit instantiation emits these bodies here, so code that sees only the template's
// declaration can link.
template void FillConfigRecord<ExchangeBoosterConfig>(const engine::ConfigAsset&, ExchangeBoosterConfig&);
template void FillConfigRecord<StoreConfig>(const engine::ConfigAsset&, StoreConfig&);
template void FillConfigRecord<SafeConfig>(const engine::ConfigAsset&, SafeConfig&);
template void FillConfigRecord<PlatformVideoConfig>(const engine::ConfigAsset&, PlatformVideoConfig&);

}  // namespace kestova
