// A two-colour backdrop behind a camera: a plane on its own layer, seen by a camera one depth below.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/render/MeshRenderer.h"

namespace kestova {

class GradientBackground : public engine::Component {
public:
    engine::Color topColor{0, 0, 1, 1};
    engine::Color bottomColor{1, 1, 1, 1};
    int gradientLayer = 7;
    engine::Handle<engine::MeshFilter> MeshFilter;

    // Rebuilds the plane with the current colours.
    void UpdateColor();

protected:
    void Awake() override;
};

KESTOVA_DECLARE_COMPONENT(GradientBackground);

}  // namespace kestova
