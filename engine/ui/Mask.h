// Masks that clip what is drawn and tapped below them to their rectangle.
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/UiTypes.h"

namespace engine::ui {

// Clips the children to the rectangle of the graphic on the same object. The back-ends clip by
// rectangles only, so a mask sprite's shape is not followed.
class Mask : public Component {
public:
    bool showMaskGraphic = true;
};

// Clips the children to the object's rectangle.
class RectMask2D : public Component {};

KESTOVA_DECLARE_COMPONENT(Mask);
KESTOVA_DECLARE_COMPONENT(RectMask2D);

// The intersection of the clips of the masks above the object (itself excluded), in canvas space
// (pixels, origin bottom-left, y up); nothing when no mask applies. An empty rect clips everything.
std::optional<Rect> ClipRectOf(const engine::GameObject& object);

}  // namespace engine::ui
