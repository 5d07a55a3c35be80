#include "engine/render/Shader.h"

#include <array>

namespace engine {

const Shader* Shader::Find(std::string_view name) {
    static const std::array<Shader, 8> kShaders = {{
        {"Sprites/Default", BlendMode::Alpha, false},
        {"UI/Default", BlendMode::Alpha, false},
        {"Mobile/Particles/Additive", BlendMode::Additive, false},
        {"Mobile/Particles/Alpha Blended", BlendMode::Alpha, false},
        {"Basic Color", BlendMode::Alpha, true},
        // Sprites tinted from top to bottom by their vertex colours.
        {"Custom/GradualColor", BlendMode::Alpha, false},
        // Interface images with a pulsing glow round their shape ("_GlowEnabled", "_Speed").
        {"Olm/ImageSurfaceGlow", BlendMode::Alpha, false},
        // The tutorial overlay: its colour everywhere but a circle ("_Center", "_Silder").
        {"UI/TutorialSpotlight", BlendMode::Alpha, false},
    }};
    for (const Shader& s : kShaders) {
        if (s.name == name) return &s;
    }
    return nullptr;
}

}  // namespace engine
