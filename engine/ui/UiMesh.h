// Triangles an interface graphic draws: vertices in the graphic's local units and three indices per triangle.
#pragma once

#include <vector>

#include "engine/ui/UiTypes.h"

namespace engine::ui {

struct UiMesh {
    std::vector<UiVertex> vertices;
    std::vector<int> indices;

    void Clear() {
        vertices.clear();
        indices.clear();
    }
    // Corners in the order top-left, top-right, bottom-right, bottom-left.
    void AddQuad(const UiVertex& tl, const UiVertex& tr, const UiVertex& br, const UiVertex& bl) {
        int base = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), {tl, tr, br, bl});
        indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
};

}  // namespace engine::ui
