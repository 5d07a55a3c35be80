// Re-bind a renderer's shader by name: a sprite's own material, or a particle effect's shared one.
#pragma once

#include <string>

#include "engine/core/ComponentRegistry.h"

namespace kestova {

class SpriteRendererShader : public engine::Component {
public:
    std::string ShaderName = "Custom/GradualColor";

protected:
    void Awake() override;
};

class UIParticleSystemShader : public engine::Component {
public:
    std::string ShaderName = "Mobile/Particles/Additive";

protected:
    void Start() override;
};

KESTOVA_DECLARE_COMPONENT(SpriteRendererShader);
KESTOVA_DECLARE_COMPONENT(UIParticleSystemShader);

}  // namespace kestova
