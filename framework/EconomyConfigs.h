// Records of rewards, prices and offers: grants, packages, store, exchange, piggy bank, revival and videos.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "framework/ScriptConfig.h"

namespace kestova {

// The fields of a set of special pieces for the board (the board's InnerBoosterConfig reads these).
struct InnerBoosterFields {
    std::string icon;
    std::vector<std::string> boosters;

    // One listing serves both directions, with V being ConfigReader or ConfigWriter. The quoted
    // key is what the JSON holds, so a member can be renamed freely but its key cannot; a field
    // left out here is neither read nor written.
    template <class V>
    void Map(V& v) {
        v("icon", icon);
        v("boosters", boosters);
    }
};

// One grant of an inventory item, with optional minutes of unlimited use.
struct BoosterConfig {
    std::string booster;
    int64_t number = 0;
    // Independent of `number`: a grant may set either or both, and an absent key leaves 0.
    int64_t minute = 0;

    template <class V>
    void Map(V& v) {
        v("booster", booster);
        v("number", number);
        v("minute", minute);
    }
};

// A titled bundle of grants. The list keeps the JSON order, and an unreadable entry stays as a
// grant with an empty booster name and zero amounts.
struct BoosterPackageConfig {
    std::string title;
    std::string icon;
    std::vector<BoosterConfig> boosters;

    template <class V>
    void Map(V& v) {
        v("title", title);
        v("icon", icon);
        v("boosters", boosters);
    }
};

struct ExchangeBoosterItem {
    std::string booster;
    int64_t number = 0;
    // 64-bit like `number`, so values above 2147483647 are read and not refused.
    int64_t moneys = 0;

    template <class V>
    void Map(V& v) {
        v("booster", booster);
        v("number", number);
        v("moneys", moneys);
    }
};

// Passes itself to ScriptConfig as the type argument, so the base can work with this exact record
// type.
struct ExchangeBoosterConfig : ScriptConfig<ExchangeBoosterConfig> {
    std::vector<ExchangeBoosterItem> Exchanges;

    template <class V>
    void Map(V& v) {
        v("Exchanges", Exchanges);
    }
};

struct StoreItemConfig {
    std::string Prefab;
    // Held by value, so an entry without a package has empty texts and an empty list, and needs no
    // null check.
    BoosterPackageConfig Package;
    std::string PurchasingId;
    bool VisableInOut = false;

    template <class V>
    void Map(V& v) {
        v("Prefab", Prefab);
        v("Package", Package);
        v("PurchasingId", PurchasingId);
        v("VisableInOut", VisableInOut);
    }
    // Everything but the single-item entry goes to the packages area.
    bool IsPackage() const { return Prefab != "store_item_small"; }
};

struct StoreConfig : ScriptConfig<StoreConfig> {
    // Despite the name it also holds single-item entries; IsPackage on each entry tells them
    // apart.
    std::vector<StoreItemConfig> Packages;

    template <class V>
    void Map(V& v) {
        v("Packages", Packages);
    }
};

struct SafeItemConfig {
    // Both amounts are 32-bit: a larger number in the JSON is logged and leaves 0.
    int32_t MiddleCoins = 0;
    int32_t FullCoins = 0;
    std::string id;

    template <class V>
    void Map(V& v) {
        v("MiddleCoins", MiddleCoins);
        v("FullCoins", FullCoins);
        v("id", id);
    }
};

struct SafeConfig : ScriptConfig<SafeConfig> {
    std::vector<SafeItemConfig> Configs;

    template <class V>
    void Map(V& v) {
        v("Configs", Configs);
    }
};

// Not derived from ScriptConfig, unlike the store and exchange records, so it has none of that
// base's loading and is filled as part of other data.
struct RevivalConfig {
    int32_t booster_moneys = 0;
    int32_t step_number = 0;
    std::vector<InnerBoosterFields> configs;

    template <class V>
    void Map(V& v) {
        v("booster_moneys", booster_moneys);
        v("step_number", step_number);
        v("configs", configs);
    }
};

// One set of limits for one kind of player. The zero defaults matter: GetVideoConfig returns this
// record untouched when the chosen style has no entry.
struct VideoConfig {
    int32_t RewardVideoMax = 0;
    int32_t start_level = 0;
    int32_t start_limit = 0;
    int32_t failed_number_start_video = 0;
    std::vector<InnerBoosterFields> innerBoosterConfigs;
    int32_t end_limit = 0;
    int32_t failed_number_end_video = 0;
    int32_t end_level = 0;
    int32_t daily_life_limit = 0;
    int32_t life_level = 0;
    bool daily_bonus_video = false;
    int32_t daily_bonus_video_level = 0;

    template <class V>
    void Map(V& v) {
        v("RewardVideoMax", RewardVideoMax);
        v("start_level", start_level);
        v("start_limit", start_limit);
        v("failed_number_start_video", failed_number_start_video);
        v("innerBoosterConfigs", innerBoosterConfigs);
        v("end_limit", end_limit);
        v("failed_number_end_video", failed_number_end_video);
        v("end_level", end_level);
        v("daily_life_limit", daily_life_limit);
        v("life_level", life_level);
        v("daily_bonus_video", daily_bonus_video);
        v("daily_bonus_video_level", daily_bonus_video_level);
    }
};

// None is a real category: a player without purchases who is still below one of the two
// thresholds.
enum class PlayerStyle { None = 0, Paying = 1, NotPaying = 2 };

struct PlatformVideoConfig : ScriptConfig<PlatformVideoConfig> {
    // Both thresholds are inclusive. With 3 here and 10 below, a non-buyer with PlayDaily 3 at
    // level 10 is NotPaying, while PlayDaily 2 or level 9 gives None. Left at 0, neither excludes
    // a non-negative value.
    int32_t FreePlayerDaily = 0;
    int32_t FreePlayerLevel = 0;
    int32_t interval_minute = 0;
    // Absent in the asset: nullptr.
    std::shared_ptr<VideoConfig> PayingPlayer;
    std::shared_ptr<VideoConfig> NoPayingPlayer;
    // Used for PlayerStyle::None; being null here is different from being present with zero fields
    // only until GetVideoConfig copies it out.
    std::shared_ptr<VideoConfig> NonePlayer;

    template <class V>
    void Map(V& v) {
        v("FreePlayerDaily", FreePlayerDaily);
        v("FreePlayerLevel", FreePlayerLevel);
        v("interval_minute", interval_minute);
        // For the three pointers an absent key or JSON null leaves nullptr, while an empty object
        // creates a record of zeros.
        v("PayingPlayer", PayingPlayer);
        v("NoPayingPlayer", NoPayingPlayer);
        v("NonePlayer", NonePlayer);
    }

    // The platform asset, else the general one, else an empty record.
    static std::shared_ptr<PlatformVideoConfig> GetConfig() { return GetPlatformOrDefault(); }
    // Reads saved data and the level anew at each call, so the answer can change during a session.
    PlayerStyle GetPlayerStyle() const;
    // The limits for the current player; all zero (no video) when the asset has none for that kind.
    static VideoConfig GetVideoConfig();
};

}  // namespace kestova
