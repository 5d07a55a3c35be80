/*
 * Builds a filled rectangle with a round hole by cutting it into vertical slabs. The circle comes
 * from the graphic's material and is first moved from canvas space into the graphic's own space. A
 * slab beside the circle becomes one full-height quad; a slab crossing it becomes up to two, one
 * below and one above the hole.
 */
#include "engine/ui/SpotlightMesh.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine::ui {
namespace {

// Enough slabs that the circle's edge looks round on a phone screen.
constexpr int kSlabs = 72;

}  // namespace

void CutSpotlight(UiMesh& mesh, const Graphic& graphic) {
    const auto& material = graphic.material();
    if (!material || !material->HasProperty("_Silder")) return;
    Canvas* canvas = graphic.canvas();
    auto c4 = material->GetVector("_Center");
    Vec3 centre{c4[0], c4[1], 0};
    float size = material->GetFloat("_Silder");
    // This return comes before Clear, so a circle that is not finite leaves the old mesh in place.
    if (!std::isfinite(size) || !std::isfinite(centre.x) || !std::isfinite(centre.y)) return;
    size = std::clamp(size, 0.0f, 1e6f);
    // Canvas units to the graphic's own units.
    Vec3 edge{centre.x + size, centre.y, 0};
    if (canvas != nullptr) {
        centre = canvas->transform().TransformPoint(centre);
        edge = canvas->transform().TransformPoint(edge);
    }
    centre = graphic.transform().InverseTransformPoint(centre);
    edge = graphic.transform().InverseTransformPoint(edge);
    // Measured after both transforms, so scale is included: a size of 50 under a canvas scale of 2
    // and an unscaled graphic gives 100.
    float radius = std::hypot(edge.x - centre.x, edge.y - centre.y);

    Rect r = graphic.rectTransform().rect();
    Color32 colour = ToColor32(graphic.color());
    auto vertex = [&](float x, float y) {
        float u = r.width > 0 ? (x - r.x) / r.width : 0;
        float v = r.height > 0 ? 1 - (y - r.y) / r.height : 0;
        return UiVertex{{x, y}, colour, {u, v}};
    };
    auto quad = [&](float x0, float x1, float bottom0, float top0, float bottom1, float top1) {
        // Skips a strip closed at both ends; one closed at a single end is still drawn, as a
        // triangle.
        if (top0 <= bottom0 && top1 <= bottom1) return;
        mesh.AddQuad(vertex(x0, top0), vertex(x1, top1), vertex(x1, bottom1), vertex(x0, bottom0));
    };
    mesh.Clear();
    // Vertical slabs: outside the circle's columns a slab is whole, inside it loses the circle's chord.
    std::vector<float> xs{r.x, r.xMax()};
    for (int k = 0; k <= kSlabs; ++k) {
        float x = centre.x - radius + 2 * radius * static_cast<float>(k) / kSlabs;
        if (x > r.x && x < r.xMax()) xs.push_back(x);
    }
    std::sort(xs.begin(), xs.end());
    auto halfChord = [&](float x) {
        float d = x - centre.x;
        return d * d < radius * radius ? std::sqrt(radius * radius - d * d) : 0.0f;
    };
    auto clampY = [&](float y) { return std::clamp(y, r.y, r.yMax()); };
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
        float x0 = xs[k], x1 = xs[k + 1];
        if (x1 <= x0) continue;
        float h0 = halfChord(x0), h1 = halfChord(x1);
        // The circle's left and right ends are slab borders themselves when inside the rectangle,
        // so two zero chords mean the slab misses the circle.
        if (h0 == 0 && h1 == 0) {
            quad(x0, x1, r.y, r.yMax(), r.y, r.yMax());
            continue;
        }
        // Clamping empties a strip the circle has swallowed: for y from 0 to 100, centre 90 and
        // half chord 20, the lower strip is 0 to 70 and the upper one starts at 100.
        quad(x0, x1, r.y, clampY(centre.y - h0), r.y, clampY(centre.y - h1));
        quad(x0, x1, clampY(centre.y + h0), r.yMax(), clampY(centre.y + h1), r.yMax());
    }
}

}  // namespace engine::ui
