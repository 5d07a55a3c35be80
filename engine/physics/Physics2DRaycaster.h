// Lets pointer events reach objects with 2D colliders, as seen through the camera on the same object.
#pragma once

#include "engine/core/Component.h"
#include "engine/input/PointerHandler.h"

namespace engine {

class Physics2DRaycaster : public Component, public PointerRaycaster {
public:
    // After the interface, which uses lower orders.
    int order = 100;

    int raycastOrder() const override { return order; }
    GameObject* Raycast(Vec2 screenPosition) override;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
};

}  // namespace engine
