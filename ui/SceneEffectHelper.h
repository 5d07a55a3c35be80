// Pop-in and pop-out of a panel inside a screen, apart from the screen stacks' transitions.
#pragma once

#include <functional>

namespace engine {
class Transform;
}

namespace kestova {

class SceneEffectHelper {
public:
    using Action = std::function<void()>;

    // 0.85 -> 1.1 -> 1 with a fade-in over the first 0.2 s; 0.45 s. The action runs at the end.
    static void ScaleFadeInEffect(engine::Transform& root, Action action);
    // From where it is -> 1.1 -> 0.85 while fading out; 0.4 s. The panel is neither hidden nor destroyed.
    static void ScaleFadeOutEffect(engine::Transform& root, Action action);
};

}  // namespace kestova
