// A mesh of coloured vertices in the object's space, and the renderer that draws it (no texture).
#pragma once

#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"
#include "engine/render/Renderer.h"

namespace engine {

struct Mesh {
    std::vector<Vec3> vertices;
    std::vector<Color> colors;  // one per vertex; white where missing
    std::vector<int> triangles;
};

class MeshFilter : public Component {
public:
    Mesh mesh;
};

class MeshRenderer : public Renderer {
public:
    void Collect(RenderQueue& queue) const override;
};

KESTOVA_DECLARE_COMPONENT(MeshFilter);
KESTOVA_DECLARE_COMPONENT(MeshRenderer);

}  // namespace engine
