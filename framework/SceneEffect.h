// A screen transition: takes the screen, a lead-in in seconds and the action to call once when it ends.
#pragma once

#include <functional>

namespace kestova {

class BaseScene;

using SceneEffect = std::function<void(BaseScene& scene, float duration, std::function<void()> action)>;

}  // namespace kestova
