#include "engine/render/LinearMover.h"

#include <algorithm>

#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace engine {

void LinearMover::Update() {
    const double dt = world().time().deltaTime;
    const double before = elapsed_;
    elapsed_ += dt;
    // Only the part of this frame after the delay moves, so the path does not depend on the step.
    const double moving = std::max(0.0, elapsed_ - std::max(before, static_cast<double>(startDelay)));
    if (moving <= 0) return;
    Transform& t = transform();
    t.SetLocalPosition(t.localPosition() + (t.localRotation() * velocity) * static_cast<float>(moving));
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(LinearMover, Field("velocity", &LinearMover::velocity),
                         Field("startDelay", &LinearMover::startDelay));

}  // namespace engine
