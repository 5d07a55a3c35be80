// The day rollover: a new server date empties the saved game's "daily" group and counts a day played.
#pragma once

namespace kestova {

class KestovaHelper3 {
public:
    static constexpr const char* kDailyGroup = "daily";
    static constexpr const char* kTicksKey = "ticks";
    static constexpr const char* kPlayDailyKey = "PlayDaily";

    // Always saves the game.
    static void ClearDailyData();
};

}  // namespace kestova
