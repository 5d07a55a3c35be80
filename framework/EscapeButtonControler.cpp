#include "framework/EscapeButtonControler.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "framework/BaseScene.h"

namespace kestova {

void EscapeButtonControler::Awake() {
    auto* button = gameObject().GetComponent<engine::ui::Button>();
    if (!button) return;
    auto* scene = gameObject().GetComponentInParent<BaseScene>();
    if (!scene) return;
    engine::Handle<engine::ui::Button> h(button);
    // The button's own flag counts, not its parents': a button hidden only through a parent still fires.
    scene->OnEscClick = [h] {
        engine::ui::Button* b = h.get();
        if (b && b->gameObject().activeSelf() && b->IsInteractable()) b->onClick().Invoke();
    };
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(EscapeButtonControler);

}  // namespace kestova
