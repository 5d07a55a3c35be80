// The story's guided tap on an object with all its buttons, and the attention mark on a town card.
#pragma once

#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Transform;
namespace ui {
class RectTransform;
}
}  // namespace engine

namespace kestova {

class StoryGuide {
public:
    using Action = std::function<void()>;

    // Dims the screen but `rect`, shows `message` in `dialog` when it is not empty, and lets only the
    // object's active buttons take a tap; a tap (after the button's own listeners) removes it all and runs
    // `end`. The returned action closes it the same way without the button's own action; empty (logged)
    // when the overlay cannot be made or the object has no active button.
    static Action GuideButtons(engine::ui::RectTransform& rect, const std::string& message, const std::string& dialog,
                               engine::Vec2 position, Action end, float colorGray, float tutorialScale, bool hasHand);
    // The looping attention effect on a pointer object.
    static void Attention(engine::Transform& transform);
};

}  // namespace kestova
