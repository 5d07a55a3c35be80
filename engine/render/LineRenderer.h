// Draws a polyline of points with a width and colour that run from its start to its end.
#pragma once

#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class LineRenderer : public Renderer {
public:
    // Points in world space, or relative to the line's object when useWorldSpace is false.
    std::vector<Vec3> positions;
    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    AssetRef<Texture> texture;

    int positionCount() const { return static_cast<int>(positions.size()); }
    void SetPositionCount(int count) { positions.resize(static_cast<size_t>(std::max(0, count))); }
    // Out-of-range indices are ignored (and read as zero).
    void SetPosition(int index, Vec3 position);
    Vec3 GetPosition(int index) const;

    void Collect(RenderQueue& queue) const override;
};

KESTOVA_DECLARE_COMPONENT(LineRenderer);

}  // namespace engine
