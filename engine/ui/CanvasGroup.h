// Fades, disables or lets taps through a whole subtree of the interface at once.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"

namespace engine::ui {

class CanvasGroup : public Component {
public:
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
    // Stops the walk up: groups above this one do not count.
    bool ignoreParentGroups = false;
};

KESTOVA_DECLARE_COMPONENT(CanvasGroup);

struct GroupState {
    float alpha = 1;
    bool interactable = true;
    bool blocksRaycasts = true;
};

// The combined effect of the groups at and above an object.
GroupState GroupStateOf(const engine::GameObject& object);

}  // namespace engine::ui
