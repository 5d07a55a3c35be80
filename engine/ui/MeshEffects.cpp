/*
 * Changes a finished mesh in place. Shadow and outline both go through PrependCopies, which
 * rebuilds the mesh with tinted copies ahead of the original, while the gradient only recolours
 * the vertices it finds. The order of calls therefore shows: an outline applied after a shadow
 * copies the shadow too, and a gradient applied last also tints the copies.
 */
#include "engine/ui/MeshEffects.h"

#include <algorithm>

namespace engine::ui {
namespace {

// Copies the first `count` vertices and their triangles, inserted before everything that is there.
void PrependCopies(UiMesh& mesh, size_t vertexCount, size_t indexCount, const std::vector<Vec2>& offsets,
                   Color color, bool useGraphicAlpha) {
    UiMesh out;
    out.vertices.reserve(mesh.vertices.size() + offsets.size() * vertexCount);
    out.indices.reserve(mesh.indices.size() + offsets.size() * indexCount);
    for (Vec2 offset : offsets) {
        // Indices count from the start of the new list, so each copy shifts them by what is
        // already written: for a quad of 4 vertices the second copy starts at 4.
        int base = static_cast<int>(out.vertices.size());
        for (size_t i = 0; i < vertexCount; ++i) {
            UiVertex v = mesh.vertices[i];
            v.position = v.position + offset;
            Color c = color;
            // Vertex alpha is a byte and color's is a fraction: 0.5 on a vertex alpha of 128 gives
            // about 0.25.
            if (useGraphicAlpha) c.a *= v.color.a / 255.f;
            v.color = ToColor32(c);
            out.vertices.push_back(v);
        }
        for (size_t i = 0; i < indexCount; ++i) out.indices.push_back(mesh.indices[i] + base);
    }
    int base = static_cast<int>(out.vertices.size());
    out.vertices.insert(out.vertices.end(), mesh.vertices.begin(), mesh.vertices.end());
    for (int index : mesh.indices) out.indices.push_back(index + base);
    mesh = std::move(out);
}

}  // namespace

void ApplyShadow(UiMesh& mesh, Color color, Vec2 distance, bool useGraphicAlpha) {
    PrependCopies(mesh, mesh.vertices.size(), mesh.indices.size(), {distance}, color, useGraphicAlpha);
}

void ApplyOutline(UiMesh& mesh, Color color, Vec2 distance, bool useGraphicAlpha) {
    Vec2 d = distance;
    // Both signs of each component are used, so the sign of distance does not matter; the mesh
    // ends up with five times its vertices.
    PrependCopies(mesh, mesh.vertices.size(), mesh.indices.size(),
                  {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}}, color, useGraphicAlpha);
}

void ApplyGradient(UiMesh& mesh, Color top, Color bottom) {
    if (mesh.vertices.empty()) return;
    auto [lo, hi] =
        std::minmax_element(mesh.vertices.begin(), mesh.vertices.end(),
                            [](const UiVertex& a, const UiVertex& b) { return a.position.y < b.position.y; });
    float low = lo->position.y, height = hi->position.y - lo->position.y;
    for (UiVertex& v : mesh.vertices) {
        // A flat mesh takes the top colour rather than dividing by zero.
        float t = height > 0 ? (v.position.y - low) / height : 1.f;
        Color g = Lerp(bottom, top, t);
        Color c = ToColor(v.color);
        // Multiplying lets a white vertex take the gradient colour as it is, while a black one
        // stays black.
        v.color = ToColor32({c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a});
    }
}

}  // namespace engine::ui
