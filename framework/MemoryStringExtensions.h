// The toast: a short notice that rises and fades on the topmost overlay; one per half second.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Transform;
}

namespace kestova {

class MemoryStringExtensions {
public:
    // Shows `text` in an object made from `templateName`; dropped while a toast shown less than
    // 0.5 s of game time ago still holds the guard.
    static void showAsToast(const std::string& text, engine::Vec3 position = {0, 0, 0},
                            const std::string& templateName = "toast_message_ui.prefab",
                            float duration = 2.0f);
    static bool isShowing();

    // The overlay canvas with the given sorting order that toasts are placed under; the UI toolkit
    // installs its overlay table here. Without one a plain overlay canvas is made.
    static void SetOverlayProvider(std::function<engine::Transform*(int orderLayer)> provider);
};

}  // namespace kestova
