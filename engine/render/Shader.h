// The shaders our renderer knows by name, and what each changes in drawing.
#pragma once

#include <string>
#include <string_view>

#include "engine/render/RenderBackend.h"

namespace engine {

struct Shader {
    std::string name;
    BlendMode blend = BlendMode::Alpha;
    // Draws vertex colours only, without a texture.
    bool vertexColorsOnly = false;

    // Null for a name no shader has.
    static const Shader* Find(std::string_view name);
};

}  // namespace engine
