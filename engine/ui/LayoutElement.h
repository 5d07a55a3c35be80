// What an object asks of the layout groups above it: min, preferred and flexible sizes.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/ui/LayoutMath.h"

namespace engine::ui {

// Implemented by components that have a natural size (texts, images, groups).
struct ILayoutElement {
    virtual ~ILayoutElement() = default;
    virtual LayoutSizes LayoutSizesOn(Axis axis) = 0;
};

// Overrides the sizes of the other elements on the object; a negative value leaves that size alone.
class LayoutElement : public Component {
public:
    bool ignoreLayout = false;
    float minWidth = -1;
    float minHeight = -1;
    float preferredWidth = -1;
    float preferredHeight = -1;
    float flexibleWidth = -1;
    float flexibleHeight = -1;
};

KESTOVA_DECLARE_COMPONENT(LayoutElement);

// The sizes of an object along an axis from all its layout elements.
LayoutSizes LayoutSizesOf(engine::GameObject& object, Axis axis);

}  // namespace engine::ui
