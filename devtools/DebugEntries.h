// The developer panel's test and cheat entries: their text rules and their wiring in the fixed order.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/Clock.h"

namespace kestova {

class DebugHelper;

namespace DebugEntries {

// The largest screen side the screen-size entry takes.
inline constexpr int kMaxScreenSide = 8192;
inline constexpr const char* kNotInLevel = "请在游戏中调用改方法";

// A whole 32-bit decimal ("-5", "12"); nothing for "", "12x", " 1" or anything out of range.
std::optional<int32_t> ParseInteger(std::string_view text);
// A finite single-precision number of 0 or more.
std::optional<float> ParseTimeScale(std::string_view text);
// "yyyy-MM-dd HH:mm:ss".
std::string ServerTimeText(const engine::DateTime& time);
// Moves the server clock; false (logged) when the clock would leave the date range.
bool ShiftServerClock(engine::TimeSpan by);

// Wires every entry below "SettingView/Viewport/Content/" of the panel.
void Wire(DebugHelper& panel);

}  // namespace DebugEntries
}  // namespace kestova
