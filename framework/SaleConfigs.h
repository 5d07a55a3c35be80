// Records of sales (back-end and local), the running sale, the recurring events and the build event.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "framework/EconomyConfigs.h"
#include "framework/MetaConfigs.h"
#include "framework/ScriptConfig.h"

namespace kestova {

// One purchasable offer within a sale: a purchase text, the package that goes with it and a
// content text.
struct SaleGroupItemConfig {
    std::string purchasing;
    BoosterPackageConfig package;
    std::string content;

    // Hands the visitor each key together with a reference to its field, so the visitor can fill
    // the record. A field without a line here is not reached and keeps its default. The other
    // records' Map methods work the same way.
    template <class V>
    void Map(V& v) {
        v("purchasing", purchasing);
        v("package", package);
        v("content", content);
    }
};

// A running sale as the sales screens show it.
struct SaleGroupConfig {
    // Copied from the sale definition this record was made from.
    std::string identifier;
    std::string prefab;
    // The parsed `end` of a back-end sale, or the time the caller chose for a local one.
    engine::DateTime expired_time;
    // Shared with the local sale it came from.
    std::shared_ptr<std::vector<SaleGroupItemConfig>> saleGroupItemConfigs;

    // Negative once the sale has ended.
    engine::TimeSpan GetTimeSpan() const;
};

// A sale defined by the back-end.
struct SaleItemConfig {
    // Together with maxVersion, the app version range that IsStart requires.
    std::string minVersion;
    std::string maxVersion;
    // The lowest current level at which the sale is offered; 0 admits every level from 0 up.
    int32_t level = 0;
    std::string identifier;
    // The popup asset, which must already be in memory for IsStart to pass.
    std::string prefab;
    // ToSaleGroupConfig combines this with `package` and `content` into the sale's one offer.
    std::string purchasing;
    BoosterPackageConfig package;
    // Kept as text and parsed on each IsStart call. The sale runs from this moment, inclusive.
    std::string start;
    // The first moment at which the sale no longer runs; it also becomes the running sale's
    // expired_time.
    std::string end;
    std::string content;

    template <class V>
    void Map(V& v) {
        v("minVersion", minVersion);
        v("maxVersion", maxVersion);
        v("level", level);
        v("identifier", identifier);
        v("prefab", prefab);
        v("purchasing", purchasing);
        v("package", package);
        v("start", start);
        v("end", end);
        v("content", content);
    }

    // False (logged) when a version or date does not parse.
    bool IsStart() const;
    // Nothing (logged) when `end` is not a date.
    std::optional<SaleGroupConfig> ToSaleGroupConfig() const;
};

// A sale defined in the game's own config. It carries no dates: IsSupport tests whether it can be
// offered, and the caller supplies the end when the sale is turned into a running one.
struct LocalSaleItemConfig {
    std::string style;
    // Also the key under which the saved purchase is looked up, so changing it makes a once-only
    // sale look unbought.
    std::string identifier;
    int32_t level = 0;
    std::string minVersion;
    std::string maxVersion;
    std::string prefab;
    // Not applied by ToSaleGroupConfig, which takes a finished end time from its caller.
    int32_t minute = 0;
    // Starts as an empty list, not null, because Map dereferences it. Copying the record shares
    // the list, so filling a copy through Map also changes the original's items.
    std::shared_ptr<std::vector<SaleGroupItemConfig>> saleGroupItemConfigs =
        std::make_shared<std::vector<SaleGroupItemConfig>>();
    // When true, a recorded purchase stops the sale from being offered again.
    bool once_sale = false;

    template <class V>
    void Map(V& v) {
        v("style", style);
        v("identifier", identifier);
        v("level", level);
        v("minVersion", minVersion);
        v("maxVersion", maxVersion);
        v("prefab", prefab);
        v("minute", minute);
        v("saleGroupItemConfigs", *saleGroupItemConfigs);
        v("once_sale", once_sale);
    }

    // Checks the purchase record first, then popup, version and level; time plays no part.
    bool IsSupport() const;
    SaleGroupConfig ToSaleGroupConfig(engine::DateTime expired_time) const;
};

// Passes itself to ScriptConfig as the template argument, which is how GetLocalSales reaches
// GetPlatformOrDefault for this record type.
struct LocalSaleConfig : ScriptConfig<LocalSaleConfig> {
    // GetLocalSales filters this list and keeps its order.
    std::vector<LocalSaleItemConfig> localSaleItemConfigs;

    template <class V>
    void Map(V& v) {
        v("localSaleItemConfigs", localSaleItemConfigs);
    }

    // The local sales that may run now, from the platform asset, else the general one.
    static std::vector<LocalSaleItemConfig> GetLocalSales();
};

// Settings of three recurring features, told apart by the prefixes ContinueWin, PassLevelReward
// and ActivityCollect. Each has its own enable flag, which stays false unless the config sets it.
struct BehaveConfig : ScriptConfig<BehaveConfig> {
    bool IsContinueWinEnable = false;
    int32_t ContinueWinOpenLevel = 0;
    int32_t ContinueWinDuration = 0;
    int32_t ContinueWinInterval = 0;
    // May be empty; GetContinueWinStartTime then supplies "2019-10-28", so read it through that
    // method.
    std::string ContinueWinStartTime;
    std::vector<InnerBoosterFields> ContinueWinBoosters;
    // This group, unlike the other two, has no start time of its own.
    bool IsPassLevelRewardEnable = false;
    int32_t PassLevelRewardOpenLevel = 0;
    int32_t PassLevelRewardLevel = 0;
    int32_t PassLevelRewardDuration = 0;
    int32_t PassLevelRewardInterval = 0;
    std::vector<BoosterConfig> PassLevelRewardBooster;
    bool IsActivityCollectEnable = false;
    int32_t ActivityCollectLevel = 0;
    int32_t ActivityCollectDuration = 0;
    int32_t ActivityCollectInterval = 0;
    // May be empty; GetActivityCollectStartTime then supplies "2019-10-30".
    std::string ActivityCollectStartTime;
    BoosterPackageConfig ActivityCollectPackage;
    std::string ActivityCollectPrefabName;
    int32_t ActivityCollectNumber = 0;
    std::string ActivityCollectScene;

    template <class V>
    void Map(V& v) {
        v("IsContinueWinEnable", IsContinueWinEnable);
        v("ContinueWinOpenLevel", ContinueWinOpenLevel);
        v("ContinueWinDuration", ContinueWinDuration);
        v("ContinueWinInterval", ContinueWinInterval);
        v("ContinueWinStartTime", ContinueWinStartTime);
        v("ContinueWinBoosters", ContinueWinBoosters);
        v("IsPassLevelRewardEnable", IsPassLevelRewardEnable);
        v("PassLevelRewardOpenLevel", PassLevelRewardOpenLevel);
        v("PassLevelRewardLevel", PassLevelRewardLevel);
        v("PassLevelRewardDuration", PassLevelRewardDuration);
        v("PassLevelRewardInterval", PassLevelRewardInterval);
        v("PassLevelRewardBooster", PassLevelRewardBooster);
        v("IsActivityCollectEnable", IsActivityCollectEnable);
        v("ActivityCollectLevel", ActivityCollectLevel);
        v("ActivityCollectDuration", ActivityCollectDuration);
        v("ActivityCollectInterval", ActivityCollectInterval);
        v("ActivityCollectStartTime", ActivityCollectStartTime);
        v("ActivityCollectPackage", ActivityCollectPackage);
        v("ActivityCollectPrefabName", ActivityCollectPrefabName);
        v("ActivityCollectNumber", ActivityCollectNumber);
        v("ActivityCollectScene", ActivityCollectScene);
    }

    // Empty start dates read as the first cycles' built-in dates.
    std::string GetContinueWinStartTime() const;
    // Replaces only an empty text; other text is returned unchecked, even when it is not a date.
    std::string GetActivityCollectStartTime() const;
};

// One look for a placeable object in the build event; BuildActivityConfig::Themes converts
// matching entries into ThemeConfig.
struct BuildThemeConfig {
    // The source of the icon path too, so moving the prefab means moving its icon accordingly.
    std::string theme_prefab;
    std::string style;
    // Themes compares this with the requested id exactly, including case.
    std::string object_id;
    // Not carried over into the ThemeConfig that Themes builds.
    std::string title;
    int32_t number = 0;

    template <class V>
    void Map(V& v) {
        v("theme_prefab", theme_prefab);
        v("style", style);
        v("object_id", object_id);
        v("title", title);
        v("number", number);
    }

    // ".../Prefabs/x.prefab" -> ".../Sprites/Icons/x.png".
    std::string icon() const;
    // Style "modern" and object "sofa" give "modern_sofa".
    std::string id() const { return style + "_" + object_id; }
};

// Pairs a progress value with the package that belongs to it.
struct BuildReward {
    float reward_progress = 0;
    BoosterPackageConfig reward_progress_package;

    template <class V>
    void Map(V& v) {
        v("reward_progress", reward_progress);
        v("reward_progress_package", reward_progress_package);
    }
};

struct BuildActivityConfig : ScriptConfig<BuildActivityConfig> {
    std::vector<BuildThemeConfig> buildItemConfigs;
    // Separate from the style of each item; Themes uses the item's own.
    std::string style;
    // The start and end stay plain text in this record; mapping does not check that they are
    // dates.
    std::string startTime;
    std::string endTime;
    int32_t level = 0;
    // The next six fields form three pairs, normal, hard and super_hard, each with a whole-number
    // total and a fractional random value.
    int32_t normal_booster_build_activity_total = 0;
    float normal_booster_build_activity_random = 0;
    int32_t hard_booster_build_activity_total = 0;
    float hard_booster_build_activity_random = 0;
    int32_t super_hard_booster_build_activity_total = 0;
    float super_hard_booster_build_activity_random = 0;
    std::vector<BuildReward> build_rewards;

    template <class V>
    void Map(V& v) {
        v("buildItemConfigs", buildItemConfigs);
        v("style", style);
        v("startTime", startTime);
        v("endTime", endTime);
        v("level", level);
        v("normal_booster_build_activity_total", normal_booster_build_activity_total);
        v("normal_booster_build_activity_random", normal_booster_build_activity_random);
        v("hard_booster_build_activity_total", hard_booster_build_activity_total);
        v("hard_booster_build_activity_random", hard_booster_build_activity_random);
        v("super_hard_booster_build_activity_total", super_hard_booster_build_activity_total);
        v("super_hard_booster_build_activity_random", super_hard_booster_build_activity_random);
        v("build_rewards", build_rewards);
    }

    // The event's objects for a placement of the apartment, as looks; empty for any other room.
    std::vector<ThemeConfig> Themes(const std::string& room_id, const std::string& id) const;
};

}  // namespace kestova
