// The pass-level reward: a dormant timed event whose start always refuses; a saved game may still carry it.
#pragma once

#include "engine/core/Clock.h"

namespace kestova {
class BaseScene;
}

namespace kestova::PassLevelRewardLevelHelper {

inline constexpr const char* kGroup = "_PassLevelRewardLevel";
inline constexpr const char* kScene = "Scenes/PassLevelRewardScene.prefab";

bool IsRunning();
engine::TimeSpan TimeSpan();
int GetLevel();
// Ends the event; a grant that goes with it passes false and saves both at once.
void Close(bool save = true);
bool Open(bool isMaster);
bool Reward();
// The event's screen on the default stack; null when its template is missing. Made with the event screens.
BaseScene* ShowScene();

}  // namespace kestova::PassLevelRewardLevelHelper
