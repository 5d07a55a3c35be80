/*
 * Folds the enabled canvas groups on an object and its ancestors into one state: alphas multiply,
 * while a single false turns interaction or raycast blocking off for the whole result.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/core/GameObject.h"

namespace engine::ui {

GroupState GroupStateOf(const engine::GameObject& object) {
    GroupState s;
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        for (CanvasGroup* g : t->gameObject().GetComponents<CanvasGroup>()) {
            if (!g->isActiveAndEnabled()) continue;
            s.alpha *= g->alpha;
            s.interactable = s.interactable && g->interactable;
            s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
            // This group has already been folded in: with alpha 0.5 here and 0.5 on the parent,
            // the result is 0.5, not 0.25.
            if (g->ignoreParentGroups) return s;
        }
    }
    return s;
}

}  // namespace engine::ui

namespace engine::ui {

KESTOVA_DEFINE_COMPONENT(CanvasGroup, Field("alpha", &CanvasGroup::alpha),
                         Field("interactable", &CanvasGroup::interactable),
                         Field("blocksRaycasts", &CanvasGroup::blocksRaycasts),
                         Field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups));

}  // namespace engine::ui
