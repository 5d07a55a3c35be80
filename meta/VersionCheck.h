// The version check between the title screen's play press and the game: the update prompt when the
// configuration names a newer application, forced below the configured minimum.
#pragma once

#include <functional>

namespace kestova::KestovaHelper {

inline constexpr const char* kUpdatePrompt = "Scenes/VersionRewardScene.prefab";

// Runs the saved themes' migration, then calls `next` at once, or once the update prompt has closed; a
// forced prompt never closes. `next` may be empty.
void UpdateApplicationVersion(std::function<void()> next);

}  // namespace kestova::KestovaHelper
