// The pixels SDL's software renderer fills for triangles on whole-pixel corners, as runs along rows.
#pragma once

#include <span>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Pixels x0 to x1 - 1 of row y.
struct PixelRun {
    int y = 0, x0 = 0, x1 = 0;
    friend bool operator==(const PixelRun&, const PixelRun&) = default;
};

// Appends the runs of `triangle` (three corners on whole pixels) that lie inside `bounds`, taking the
// pixels SDL takes: those whose centre lies inside, an edge's own by its top-left rule. False, appending
// nothing, for corners too far out for SDL to fill them without overflow.
bool AppendTriangleRuns(std::span<const DrawVertex, 3> triangle, const PixelRect& bounds,
                        std::vector<PixelRun>& runs);

// Sorts `runs` by row and column and joins runs that touch; false when two of them share a pixel.
bool SortApartRuns(std::vector<PixelRun>& runs);

// The runs as rectangles, rows with the same runs one after another taken together.
std::vector<PixelRect> RunsAsRects(std::span<const PixelRun> sorted);
// The same into `rects`, replacing what it held: a caller drawing every frame keeps its room.
void RunsAsRects(std::span<const PixelRun> sorted, std::vector<PixelRect>& rects);

}  // namespace engine
