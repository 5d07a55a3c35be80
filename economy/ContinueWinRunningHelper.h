// The win streak: consecutive wins of one calendar cycle give the next level a rung of special pieces.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "framework/EconomyConfigs.h"

namespace kestova {
class BaseScene;
}

namespace kestova::ContinueWinRunningHelper {

inline constexpr const char* kScene = "Scenes/ContinueWinScene.prefab";
inline constexpr const char* kGroupPrefix = "_ContinueWinRunning_";
inline constexpr const char* kDefaultStart = "2019-10-28";

// Empty when the calendar cannot run.
std::optional<engine::DateTime> GetStartDateTime();
engine::TimeSpan TimeSpan();
std::string GetId();
bool IsRunningWithLogic();
bool IsRunning();
int GetWinNumber();
void SetWinNumber(int number);
void SetStart(bool isStart);
// A level still marked in progress (the game ended during it) costs the streak.
void UpdateWinNumber();
// The room-entry step: introduces the event once per cycle; true when it opened the screen.
bool Open();
// The event's screen on the default stack; null when its template is missing. Made with the event screens.
BaseScene* ShowScene();

// The rung the current streak gives: entry GetWinNumber - 1 of the ladder, or none. A copy, so it
// outlives a reload of the settings record.
std::optional<InnerBoosterFields> CurrentRung();
// Level start: the rung's pieces for a level of type "Normals" while the event runs (the level turns its
// line bombs one way at random); marks a level in progress for every level.
std::vector<std::string> LevelStart(const std::string& levelType);
// Level result: a played level raises the streak on a win and clears it on a loss or give-up; a level
// left before the first move keeps it.
void LevelEnd(bool played, bool won);

}  // namespace kestova::ContinueWinRunningHelper
