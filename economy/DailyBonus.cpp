/*
 * Works out whether a daily bonus is due and which day of the ladder it is. OfferedDay combines
 * the level gate, the calendar days since the last claim and the saved ladder position. Nothing
 * here writes to the save; the popup's claim stores the two values read here.
 */
#include "economy/DailyBonus.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "economy/CurrentLevel.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/backend/ServerHelper.h"

namespace kestova::KestovaHelper3 {

namespace {
std::shared_ptr<NormalConfig> Config() {
    auto config = NormalConfig::GetDefault();
    return config ? config : std::make_shared<NormalConfig>();
}
}  // namespace

const std::vector<BoosterPackageConfig>& DailyPackages() { return Config()->DailyRewardsConfigs; }

int RowdayRewardDays() {
    const engine::DateTime today = ServerHelper::Now().Date();
    const Json saved = GameDataHelper::Get().GetGroupValue(kRowdayGroup, "LastPlayTicks", Json());
    const auto text = SavedValue::ToText(saved);
    if (!text) {
        if (!saved.is_null()) engine::LogWarning("Daily bonus: the last claim date is not a text; read as yesterday");
        // One day counts as an unbroken row, so a player with nothing saved is offered day 1 at
        // once.
        return 1;
    }
    // The calendar date as written: read back through another offset (a daylight-saving change) the
    // local midnight would move to the day before.
    const auto last = DateTimeExtensions::ParseRoundTrip(text->substr(0, 10), engine::World::Current()->clock());
    if (!last) {
        engine::LogWarning("Daily bonus: the last claim date \"" + *text + "\" cannot be read; read as yesterday");
        return 1;
    }
    // A claim on the 3rd gives 2 on the 5th. The result is negative when the saved date lies ahead
    // of the server's.
    return int((today.ticks - last->ticks) / engine::TimeSpan::kTicksPerDay);
}

int Rowday() {
    const int rowday = SavedValue::ToInt(GameDataHelper::Get().GetGroupValue(kRowdayGroup, "Rowday", 0));
    // With 7 packages, 0 to 6 are kept and a saved 7 reads as 0, so the result can index the list
    // whenever it is not empty.
    return rowday >= 0 && rowday < int(DailyPackages().size()) ? rowday : 0;
}

BoosterPackageConfig NextDailyBonusBooster() {
    const auto& packages = DailyPackages();
    return packages.empty() ? BoosterPackageConfig{} : packages[size_t(Rowday())];
}

int OfferedDay() {
    if (KestovaHelper2::GetLastPlayLevel() < Config()->DailyBonusLevel) return 0;
    if (DailyPackages().empty()) {
        engine::LogWarning("Daily bonus: no daily packages configured; the bonus is off");
        return 0;
    }
    const int days = RowdayRewardDays();
    // 0 means already claimed today, and a negative count is treated the same way.
    if (days <= 0) return 0;
    // With a saved position of 3, a claim yesterday offers day 4; a gap of two days or more goes
    // back to day 1.
    return days == 1 ? Rowday() + 1 : 1;
}

}  // namespace kestova::KestovaHelper3
