/*
 * Stretches its rect over the parent and filters taps with a physics ray from the main camera.
 * Awake installs the hit test, so the graphic must already be on the object by then. The list is
 * read at each tap, so it can be set or changed later.
 */
#include "level/UIGridTutorial.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider2D.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/Camera.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace kestova {

void UIGridTutorial::Awake() {
    if (auto* rect = gameObject().GetComponent<engine::ui::RectTransform>()) {
        engine::ui::RectData d = rect->data();
        d.anchorMin = {0, 0};
        d.anchorMax = {1, 1};
        d.anchoredPosition = {0, 0};
        d.sizeDelta = {0, 0};
        rect->SetData(d);
    }
    if (auto* graphic = gameObject().GetComponent<engine::ui::Graphic>()) {
        engine::Handle<UIGridTutorial> self(this);
        graphic->hitTest = [self](engine::Vec2 p) { return !self || self->CatchesTap(p); };
    }
}

// Doubtful cases catch the tap: no list, no camera or no hit. An empty list also catches every
// tap, since nothing can match.
bool UIGridTutorial::CatchesTap(engine::Vec2 screenPoint) const {
    if (!transforms) return true;
    engine::Camera* camera = engine::Camera::main(world());
    if (camera == nullptr) return true;
    engine::RaycastHit2D hit = engine::Physics2D::RaycastFromCamera(*camera, screenPoint);
    if (!hit) return true;
    const engine::GameObject* hitObject = &hit.collider->gameObject();
    for (const auto& t : *transforms)
        if (t.get() == hitObject) return false;
    return true;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(UIGridTutorial);

}  // namespace kestova
