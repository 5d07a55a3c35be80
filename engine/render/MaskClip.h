// Clips screen-space triangles against convex mask shapes, keeping what lies inside or outside.
#pragma once

#include <span>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

using ClipPolygon = std::vector<WorldVertex>;

// Parts of `subject` (convex) inside the convex polygon `mask`: none or one piece.
std::vector<ClipPolygon> ClipInside(const ClipPolygon& subject, std::span<const Vec2> mask);
// Parts of `subject` outside `mask`, as disjoint convex pieces.
std::vector<ClipPolygon> ClipOutside(const ClipPolygon& subject, std::span<const Vec2> mask);
// True when `subject` lies wholly inside the convex polygon `mask`: clipping leaves it as it is.
bool ClipContains(const ClipPolygon& subject, std::span<const Vec2> mask);
// True when the bounding boxes of `subject` and `mask` do not meet: the mask leaves the subject whole.
bool ClipApart(const ClipPolygon& subject, std::span<const Vec2> mask);

}  // namespace engine
