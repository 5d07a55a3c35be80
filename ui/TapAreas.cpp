/*
 * Supplies the hit test of a graphic whose tap area is made of its children's rectangles. Awake
 * gathers the graphics and IsRaycastLocationValid tests the point against them.
 */
#include "ui/TapAreas.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"

namespace kestova {

// Children added later do not extend the area, and grandchildren are not searched.
void UIRaycasts::Awake() {
    for (engine::Transform* child : transform().children()) {
        if (auto* g = child->gameObject().GetComponent<engine::ui::Graphic>())
            graphics.push_back(engine::Handle<engine::ui::Graphic>(g));
    }
    Graphic::Awake();
}

bool UIRaycasts::IsRaycastLocationValid(engine::Vec2 screenPoint) const {
    for (const auto& h : graphics) {
        const engine::ui::Graphic* g = h.get();
        // Read at every test, so switching a child's raycastTarget off removes its rectangle at
        // once.
        if (g == nullptr || !g->raycastTarget) continue;
        if (engine::ui::RectangleContainsScreenPoint(g->rectTransform(), screenPoint)) return true;
    }
    return false;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIEmpty, Field("raycastTarget", &UIEmpty::raycastTarget));
KESTOVA_DEFINE_COMPONENT(UIRaycasts, Field("raycastTarget", &UIRaycasts::raycastTarget));

}  // namespace kestova
