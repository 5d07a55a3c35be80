// Moves its object at a steady velocity along its own axes, on the game clock (self-propelled effects).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace engine {

class LinearMover : public Component {
public:
    // Units of the parent's space per second, along the object's own axes, so turning the object
    // turns the path.
    Vec3 velocity;
    // Seconds the object rests before it sets off.
    float startDelay = 0;

    void Update() override;

    double elapsed() const { return elapsed_; }

private:
    double elapsed_ = 0;
};

KESTOVA_DECLARE_COMPONENT(LinearMover);

}  // namespace engine
