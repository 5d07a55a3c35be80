/*
 * Reads and writes the level to play next, and passes each new level on to the club hook. A bad
 * saved value is logged and read as 1, but left in the save as it is.
 */
#include "economy/CurrentLevel.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"
#include "framework/SavedValue.h"

namespace kestova {

void ClubScoreHooks::Contribute(const std::string& clubId, int level) const {
    if (clubId.empty() || !contribute) return;
    contribute(clubId, level);
}

}  // namespace kestova

namespace kestova::KestovaHelper2 {

int GetLastPlayLevel() {
    const Json v = GameDataHelper::Get().GetGroupValue("player", "lastPlayLevel", Json());
    if (v.is_null()) return 1;
    if (v.is_number()) {
        const double d = v.get<double>();
        // The range is tested before the cast, because converting a double that does not fit an
        // int is undefined. 12.0 gives 12, while 12.5 and 0 fall through to the warning.
        if (std::isfinite(d) && d == std::floor(d) && d >= 1 && d <= 2147483647.0) return static_cast<int>(d);
    }
    engine::LogWarning("Saved game: \"lastPlayLevel\" " + SavedValue::AsText(v).value_or(v.type_name()) +
                       " is not a level; read as 1");
    return 1;
}

void SetLastPlayLevel(int level) {
    auto& data = GameDataHelper::Get();
    data.SetGroupValue("player", "lastPlayLevel", Json(double(level)));
    // Saved before the club hook runs, so the level does not depend on what the hook does.
    data.Save();
    auto& club = ClubScoreHooks::Get();
    club.Contribute(club.GetClubId(), level);
}

}  // namespace kestova::KestovaHelper2
