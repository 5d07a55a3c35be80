/*
 * Turns a list of points into one quad per segment, all in a single draw item. Collect first
 * brings the points to world space, then measures how far along the line each one lies, and from
 * that share picks the width, colour and u coordinate at both ends of a quad. SetPosition and
 * GetPosition check the index before casting it to size_t, where a negative one would become huge.
 */
#include "engine/render/LineRenderer.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

void LineRenderer::SetPosition(int index, Vec3 position) {
    if (index < 0 || index >= positionCount()) {
        LogError("LineRenderer position index " + std::to_string(index) + " out of range");
        return;
    }
    positions[static_cast<size_t>(index)] = position;
}

Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return {};
    return positions[static_cast<size_t>(index)];
}

void LineRenderer::Collect(RenderQueue& queue) const {
    if (positions.size() < 2) return;
    DrawItem& item = BeginItem(queue);
    item.texture = texture.asset;
    const Mat4 m = useWorldSpace ? Mat4::Identity() : transform().localToWorld();
    std::vector<Vec2> points;
    for (const Vec3& p : positions) points.push_back(Vec2(m.MultiplyPoint(p)));
    // Total length gives each point its share of the width and colour ramp.
    std::vector<float> along(points.size(), 0.f);
    // Points at (0,0), (3,0) and (3,1) give 0, 3 and 4, so the middle one has share 0.75; with
    // widths from 0.1 to 0.5 the line is 0.4 wide there.
    for (size_t i = 1; i < points.size(); ++i) along[i] = along[i - 1] + (points[i] - points[i - 1]).Length();
    const float total = along.back() > 0 ? along.back() : 1.f;
    for (size_t i = 0; i + 1 < points.size(); ++i) {
        const Vec2 a = points[i], b = points[i + 1];
        const Vec2 d = b - a;
        const float len = d.Length();
        // A repeated point gives no direction, and the normal below divides by this length.
        if (len <= 0) continue;
        // The segment's direction turned a quarter turn, at length 1, so half the width goes to
        // either side.
        const Vec2 normal{-d.y / len, d.x / len};
        const float ta = along[i] / total, tb = along[i + 1] / total;
        const Vec2 na = normal * (Lerp(startWidth, endWidth, ta) / 2);
        const Vec2 nb = normal * (Lerp(startWidth, endWidth, tb) / 2);
        const Color ca = Lerp(startColor, endColor, ta), cb = Lerp(startColor, endColor, tb);
        // Read before the four corners are added, so the indices below point at this segment's own
        // quad.
        const int base = static_cast<int>(item.vertices.size());
        item.vertices.push_back({a + na, {ta, 0}, ca});
        item.vertices.push_back({b + nb, {tb, 0}, cb});
        item.vertices.push_back({b - nb, {tb, 1}, cb});
        item.vertices.push_back({a - na, {ta, 1}, ca});
        for (int k : {0, 1, 2, 0, 2, 3}) item.indices.push_back(base + k);
    }
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(LineRenderer, Field("positions", &LineRenderer::positions),
                         Field("useWorldSpace", &LineRenderer::useWorldSpace),
                         Field("startWidth", &LineRenderer::startWidth),
                         Field("endWidth", &LineRenderer::endWidth),
                         Field("startColor", &LineRenderer::startColor),
                         Field("endColor", &LineRenderer::endColor), Field("texture", &LineRenderer::texture),
                         Field("sortingLayer", &Renderer::sortingLayer),
                         Field("sortingOrder", &Renderer::sortingOrder),
                         Field("maskInteraction", &Renderer::maskInteraction));

}  // namespace engine
