// The inventory of every currency and item: counts, lifetime use and timed free use in the saved game.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Event.h"
#include "engine/core/Math.h"
#include <nlohmann/json_fwd.hpp>
#include "framework/EconomyConfigs.h"
#include "framework/ScriptConfig.h"

namespace kestova {

class GameDataHelper;

using TamberEventStringBoolean = engine::Event<const std::string&, bool>;

// One configured booster: its starting count and the level that unlocks it.
struct BoosterDetalConfig : BoosterConfig {
    int32_t Level = 0;

    template <class V>
    void Map(V& v) {
        v("booster", booster);
        v("number", number);
        v("Level", Level);
    }
};

class BoosterHelper : public ScriptConfig<BoosterHelper> {
public:
    // Saved numbers keep 15 significant digits, so counts stay below this.
    static constexpr int64_t kMaxCount = 999'999'999'999'999;

    std::vector<BoosterDetalConfig> Configs;

    template <class V>
    void Map(V& v) {
        v("Configs", Configs);
    }

    // (booster, isAdd): raised after a spend, and by the displays after additions.
    inline static TamberEventStringBoolean onChanged;

    // The shipped asset; an empty inventory (logged) when it is missing.
    static std::shared_ptr<const BoosterHelper> Inventory();

    int64_t GetBoosterNumber(const std::string& booster) const;
    int64_t GetBoosterNumber(const GameDataHelper& store, const std::string& booster) const;
    int64_t GetUseBoosterNumber(const std::string& booster) const;
    void SetBooser(const std::string& booster, int64_t number) const;
    // Saturates at both ends.
    void AppendBooser(const std::string& booster, int64_t number) const;
    bool UseBooser(const std::string& booster, int64_t number) const;
    bool TryUseBooser(const std::string& booster, int64_t number) const;

    bool IsFreeing(const std::string& booster) const;
    engine::TimeSpan GetBoosterFreeTime(const std::string& booster) const;
    engine::TimeSpan RefreshBoosterFreeTime(const std::string& booster) const;
    // The clock guard and expiry; saves when it rewrites the end unless `save` is false.
    void ForceRefresh(const std::string& booster, bool save = true) const;
    // Never saves: a grant saves once after all its items.
    bool AppendFreeBooser(const std::string& booster, int64_t minutes) const;

    int32_t GetLevel(const std::string& booster) const;
    std::map<std::string, int64_t> GetBoosters() const;

    const BoosterDetalConfig* Find(const std::string& booster) const;

    // Grant displays (their own file). Grants the package (not saved), shows the received-items box,
    // and on its button flies the items; the grant is saved at once so a kill cannot lose it.
    static void ShowBoosters(const BoosterPackageConfig& package, std::function<void()> done, float gray);
    static void ShowBoosters(const BoosterConfig& item, std::function<void()> done);
    // The same box and flight for items the caller has granted already: saves them, adds nothing.
    static void ShowGrantedBoosters(const BoosterPackageConfig& package, std::function<void()> done, float gray);
    // Flies the items to their counters (granting first when `record`), saves, and runs `done` half a
    // second after the last arrival.
    static void ShowBoostersEffect(const BoosterPackageConfig& package, std::function<void()> done, bool record);
    // A small icon from the item's counter to `worldPosition`; spends nothing.
    static void ShowUseBoosterEffect(const BoosterConfig& item, engine::Vec3 worldPosition,
                                     std::function<void()> done);
    // Where a flying icon of this booster lands, in the overlay's local space.
    static engine::Vec3 GetBoosterEndPosition(const std::string& booster);
    // Units (lives up to the cap) then free minutes of every item; saves nothing, raises nothing.
    static void GrantPackage(const BoosterPackageConfig& package);
    // Adds delta units, or takes them away when it is negative (the developer panel); saves nothing.
    static void ChangeCount(const std::string& booster, int64_t delta);

    // A stored count read back: whole numbers 0..kMaxCount, anything else 0 (logged).
    static int64_t ReadCount(const nlohmann::json& v, const std::string& what);
    static int64_t SaturatingAdd(int64_t a, int64_t b);
};

}  // namespace kestova
