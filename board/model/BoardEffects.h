// Small components that spawn an effect when their object is made, and the bases tied to a booster
// identifier.
#pragma once

#include <string>
#include "engine/core/ComponentRegistry.h"

#include "engine/core/Component.h"

namespace kestova {

// Shows a UI effect under its own object when created.
class EffectPrefab : public engine::Component {
public:
    std::string prefab;
    float localScale = 0.5f;
    void Start() override;
};

// Makes a board effect under its own object when created.
class GeneratePrefab : public engine::Component {
public:
    std::string prefab;
    // Keeps the effect alive instead of letting it go when its particles are done.
    bool isNormal = false;
    void Start() override;
};

// Base of the booster widgets: the booster the widget shows.
class BoosterBehaviour : public engine::Component {
public:
    std::string booster;

protected:
    BoosterBehaviour() = default;
};

// Base of records that grant or price a booster.
struct BoosterClass {
    std::string booster;
};

KESTOVA_DECLARE_COMPONENT(EffectPrefab);
KESTOVA_DECLARE_COMPONENT(GeneratePrefab);

}  // namespace kestova
