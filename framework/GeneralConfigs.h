// Records of the shared tunable numbers, the per-platform settings, cross-promotion and the back-end's sales.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/EconomyConfigs.h"
#include "framework/JsonConfig.h"
#include "framework/SaleConfigs.h"
#include "framework/ScriptConfig.h"

namespace kestova {

// Tunable numbers that hold for the whole game, filled from a config asset through Map. The number
// fields start at 0, so a field the asset leaves out has a defined value, and some readers treat
// that 0 specially, as GetRoomApartmentLevel and CoinsMultiplier do.
struct NormalConfig : ScriptConfig<NormalConfig> {
    int32_t room_apartment_level = 0;
    int32_t ClubLevel = 0;
    int64_t Club_Create_Money = 0;
    int32_t SafeLevel = 0;
    int32_t DailyBonusLevel = 0;
    int32_t FacebookLifeDailyMax = 0;
    int32_t Life_Money = 0;
    int64_t Life_Max = 0;
    int64_t Life_Minutes = 0;
    BoosterConfig LoginFacebookRewardConfig;
    BoosterConfig VideoRewardConfig;
    BoosterConfig DailyRewardConfig;
    BoosterConfig RatingRewardConfig;
    std::vector<BoosterPackageConfig> DailyRewardsConfigs;
    BoosterPackageConfig RoomReward;
    // The divisor in CoinsMultiplier, where 0 is caught and logged instead of dividing.
    int32_t LevelNormalCoins = 0;
    int32_t LevelHardCoins = 0;
    int32_t LevelSuperHardCoins = 0;
    int32_t LevelNormalMoneys = 0;
    int32_t LevelHardMoneys = 0;
    int32_t LevelSuperHardMoneys = 0;
    int32_t BombMoneys = 0;
    int32_t FlyBombMoneys = 0;
    int32_t LineBombMoneys = 0;
    int32_t ColorBombMoneys = 0;
    int32_t LevelMoneysLimit = 0;
    // A float, unlike the whole-number fields around it, so it can hold a fraction such as 1.5.
    float AskHelperDelayHours = 0;
    int32_t RequiredCount = 0;
    int32_t HelpLifeRewardCount = 0;
    int32_t NotificationDays = 0;
    int32_t NotificationHours = 0;
    int32_t NotificationMinutes = 0;
    // Order matters: GetRevivalConfig picks by position, and the last entry serves every later
    // revival.
    std::vector<RevivalConfig> RevivalConfigs;

    // Passes each field to the visitor by reference under its asset name, so the visitor can fill
    // it. A new field needs a line here as well as its declaration; without one the visitor never
    // sees it and it keeps its initial value.
    template <class V>
    void Map(V& v) {
        // The quoted names are the keys the visitor receives, so renaming one changes which asset
        // data it stands for even if the C++ member keeps its name.
        v("room_apartment_level", room_apartment_level);
        v("ClubLevel", ClubLevel);
        v("Club_Create_Money", Club_Create_Money);
        v("SafeLevel", SafeLevel);
        v("DailyBonusLevel", DailyBonusLevel);
        v("FacebookLifeDailyMax", FacebookLifeDailyMax);
        v("Life_Money", Life_Money);
        v("Life_Max", Life_Max);
        v("Life_Minutes", Life_Minutes);
        v("LoginFacebookRewardConfig", LoginFacebookRewardConfig);
        v("VideoRewardConfig", VideoRewardConfig);
        v("DailyRewardConfig", DailyRewardConfig);
        v("RatingRewardConfig", RatingRewardConfig);
        v("DailyRewardsConfigs", DailyRewardsConfigs);
        v("RoomReward", RoomReward);
        v("LevelNormalCoins", LevelNormalCoins);
        v("LevelHardCoins", LevelHardCoins);
        v("LevelSuperHardCoins", LevelSuperHardCoins);
        v("LevelNormalMoneys", LevelNormalMoneys);
        v("LevelHardMoneys", LevelHardMoneys);
        v("LevelSuperHardMoneys", LevelSuperHardMoneys);
        v("BombMoneys", BombMoneys);
        v("FlyBombMoneys", FlyBombMoneys);
        v("LineBombMoneys", LineBombMoneys);
        v("ColorBombMoneys", ColorBombMoneys);
        v("LevelMoneysLimit", LevelMoneysLimit);
        v("AskHelperDelayHours", AskHelperDelayHours);
        v("RequiredCount", RequiredCount);
        v("HelpLifeRewardCount", HelpLifeRewardCount);
        v("NotificationDays", NotificationDays);
        v("NotificationHours", NotificationHours);
        v("NotificationMinutes", NotificationMinutes);
        v("RevivalConfigs", RevivalConfigs);
    }

    // 0 in the asset means level 16.
    int32_t GetRoomApartmentLevel() const { return room_apartment_level == 0 ? 16 : room_apartment_level; }
    // The start popup's "x{0}" multiplier; 1 (logged) when LevelNormalCoins is 0.
    int32_t CoinsMultiplier(int32_t levelCoins) const;
    // The offer for the (index+1)-th revival within a level; past the end, the last; nothing without offers.
    const RevivalConfig* GetRevivalConfig(int index) const;
};

// Settings that differ by platform, filled from a config asset in the same way as NormalConfig.
// The version list drives the update popup, while the country list and the two hours decide when
// the rating reward is withheld.
struct PlatformNormalConfig : ScriptConfig<PlatformNormalConfig> {
    // Each entry is both shown in the popup and appended to a text key, so "1.2.0" looks up
    // "message_update_version_1.2.0". Blocks appear in list order; nothing sorts them.
    std::vector<std::string> version_rewards;
    std::string version;
    std::string minVersion;
    std::string storeUrl;
    int32_t videoMax = 0;
    bool RatingEnable = false;
    bool RatingReward = false;
    // Compared by exact string equality, so letter case and spelling must match the country passed
    // in. An empty list withholds the reward nowhere.
    std::vector<std::string> RatingCountrys;
    // Exclusive, like RatingEndHours: a start of 8 first withholds at hour 9.
    int32_t RatingStartHours = 0;
    int32_t RatingEndHours = 0;
    std::vector<int32_t> Ratings;
    std::vector<int32_t> Facebooks;

    // Keeps the keys in step with the fields above; a field missing from this list would stay at
    // its initial value.
    template <class V>
    void Map(V& v) {
        v("version_rewards", version_rewards);
        v("version", version);
        v("minVersion", minVersion);
        v("storeUrl", storeUrl);
        v("videoMax", videoMax);
        v("RatingEnable", RatingEnable);
        v("RatingReward", RatingReward);
        v("RatingCountrys", RatingCountrys);
        v("RatingStartHours", RatingStartHours);
        v("RatingEndHours", RatingEndHours);
        v("Ratings", Ratings);
        v("Facebooks", Facebooks);
    }

    // The update popup's body: the heading, then a block for every listed version above the start one.
    std::string GetUpdateVersionString(const std::string& start_version_string) const;
    // In a listed country the rating reward is withheld while RatingStartHours < hour < RatingEndHours.
    bool IsRatingRewardWithheld(const std::string& country, int hour) const;
};

// One entry of MoreGameConfig. It has no config base of its own, only a Map through which the
// visitor reaches its two strings.
struct MoreGameItemConfig {
    std::string icon;
    std::string url;

    template <class V>
    void Map(V& v) {
        v("icon", icon);
        v("url", url);
    }
};

// Wraps the list in a record, since the asset is filled by named fields and needs a key,
// "Configs", to hang the list on.
struct MoreGameConfig : ScriptConfig<MoreGameConfig> {
    std::vector<MoreGameItemConfig> Configs;

    template <class V>
    void Map(V& v) {
        v("Configs", Configs);
    }
};

// What the back-end's configuration service sends; kept as "server.json".
struct ServerConfig : JsonConfig<ServerConfig> {
    // Empty until a configuration has been read, and also when FromText falls back to defaults, so
    // readers must cope with no sales.
    std::vector<SaleItemConfig> sales;

    // The record is both read from and written to JSON, so these keys must stay the same for a
    // saved copy to load again.
    template <class V>
    void Map(V& v) {
        v("sales", sales);
    }
};

}  // namespace kestova
