// The day rollover: a new server date empties the saved game's "daily" group and counts a day played.
#pragma once

namespace kestova {

// Shared operations of the back-end folder; other folders declare theirs in headers of their own.
namespace KestovaHelper3 {

inline constexpr const char* kDailyGroup = "daily";
inline constexpr const char* kTicksKey = "ticks";
inline constexpr const char* kPlayDailyKey = "PlayDaily";

// Always saves the game.
void ClearDailyData();

}  // namespace KestovaHelper3

}  // namespace kestova
