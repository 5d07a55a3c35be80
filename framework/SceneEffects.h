// The ready-made screen transitions: a plain wait, fades, pop-in/out by scale and slides.
#pragma once

#include <functional>

namespace kestova {

class BaseScene;

// Each takes the screen, a lead-in in seconds and the completion action. All but the customized
// pair are one tween sequence tagged with the screen's instance id, on game time.
class SceneEffects {
public:
    using Action = std::function<void()>;

    static void DelayEffect(BaseScene& baseScene, float duration, Action action);
    static void ColorFadeInEffect(BaseScene& baseScene, float duration, Action action);
    static void ColorFadeOutEffect(BaseScene& baseScene, float duration, Action action);
    static void ScaleFadeInEffect(BaseScene& baseScene, float duration, Action action);
    static void ScaleFadeOutEffect(BaseScene& baseScene, float duration, Action action);
    static void TopFadeInEffect(BaseScene& baseScene, float duration, Action action);
    static void TopFadeOutEffect(BaseScene& baseScene, float duration, Action action);
    static void HalfTopFadeInEffect(BaseScene& baseScene, float duration, Action action);
    static void HalfTopFadeOutEffect(BaseScene& baseScene, float duration, Action action);
    static void DownFadeInEffect(BaseScene& baseScene, float duration, Action action);
    static void DownFadeOutEffect(BaseScene& baseScene, float duration, Action action);
    static void CustomizeOpenEffect(BaseScene& baseScene, float duration, Action action);
    static void CustomizeCloseEffect(BaseScene& baseScene, float duration, Action action);
};

}  // namespace kestova
