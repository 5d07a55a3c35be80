#include "engine/render/TriangleRuns.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// SDL works in half pixels with 32-bit products: corners this far out stay well inside them.
constexpr float kFarthest = 8000;

struct Point {
    int64_t x = 0, y = 0;
};

// (b - a) x (c - a), as SDL's fill weighs a pixel against an edge.
int64_t Cross(Point a, Point b, int64_t cx, int64_t cy) {
    return (b.x - a.x) * (cy - a.y) - (b.y - a.y) * (cx - a.x);
}

bool IsTopLeft(Point a, Point b, bool clockwise) {
    if (clockwise) return (a.y == b.y && a.x < b.x) || b.y < a.y;
    return (a.y == b.y && b.x < a.x) || a.y < b.y;
}

int64_t FloorDiv(int64_t n, int64_t d) {
    const int64_t q = n / d;
    return (n % d != 0 && ((n < 0) != (d < 0))) ? q - 1 : q;
}

}  // namespace

bool AppendTriangleRuns(std::span<const DrawVertex, 3> triangle, const PixelRect& bounds,
                        std::vector<PixelRun>& runs) {
    Point d[3];
    for (int k = 0; k < 3; ++k) {
        const DrawVertex& v = triangle[static_cast<size_t>(k)];
        if (!(std::abs(v.x) <= kFarthest && std::abs(v.y) <= kFarthest)) return false;
        // Half pixels, as SDL keeps them.
        d[k] = {2 * static_cast<int64_t>(v.x), 2 * static_cast<int64_t>(v.y)};
    }
    const int64_t area = Cross(d[0], d[1], d[2].x, d[2].y);
    if (area == 0) return true;
    const bool clockwise = area > 0;
    const int64_t sign = clockwise ? 1 : -1;
    // SDL scans the corners' bounding box, cut to the bounds, and fills the pixels each edge keeps.
    const int64_t minX = std::min({d[0].x, d[1].x, d[2].x}), maxX = std::max({d[0].x, d[1].x, d[2].x});
    const int64_t minY = std::min({d[0].y, d[1].y, d[2].y}), maxY = std::max({d[0].y, d[1].y, d[2].y});
    const int64_t left = std::max<int64_t>(minX / 2, bounds.x);
    const int64_t right = std::min<int64_t>(minX / 2 + (maxX - minX) / 2, int64_t{bounds.x} + bounds.width);
    const int64_t top = std::max<int64_t>(minY / 2, bounds.y);
    const int64_t bottom = std::min<int64_t>(minY / 2 + (maxY - minY) / 2, int64_t{bounds.y} + bounds.height);
    const Point edges[3][2] = {{d[1], d[2]}, {d[2], d[0]}, {d[0], d[1]}};
    for (int64_t y = top; y < bottom; ++y) {
        int64_t x0 = left, x1 = right;  // x1 past the last
        for (const auto& [a, b] : edges) {
            // The edge's weight at pixel x is base + step * x; a pixel is filled where it is at least 0.
            const int64_t bias = IsTopLeft(a, b, clockwise) ? 0 : -1;
            const int64_t base = sign * Cross(a, b, 1, 2 * y + 1) + bias;
            const int64_t step = -2 * sign * (b.y - a.y);
            if (step > 0) {
                x0 = std::max(x0, -FloorDiv(base, step));
            } else if (step < 0) {
                x1 = std::min(x1, FloorDiv(base, -step) + 1);
            } else if (base < 0) {
                x1 = x0;
            }
        }
        if (x0 < x1) runs.push_back({static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1)});
    }
    return true;
}

bool SortApartRuns(std::vector<PixelRun>& runs) {
    std::sort(runs.begin(), runs.end(),
              [](const PixelRun& a, const PixelRun& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    size_t kept = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        if (kept > 0 && runs[kept - 1].y == runs[i].y) {
            PixelRun& last = runs[kept - 1];
            if (runs[i].x0 < last.x1) return false;
            if (runs[i].x0 == last.x1) {
                last.x1 = runs[i].x1;
                continue;
            }
        }
        runs[kept++] = runs[i];
    }
    runs.resize(kept);
    return true;
}

std::vector<PixelRect> RunsAsRects(std::span<const PixelRun> sorted) {
    std::vector<PixelRect> rects;
    RunsAsRects(sorted, rects);
    return rects;
}

void RunsAsRects(std::span<const PixelRun> sorted, std::vector<PixelRect>& rects) {
    rects.clear();
    // The row being built: where its runs start in `sorted`, and the rectangles they opened.
    size_t rowStart = 0, rowEnd = 0, openStart = 0;
    auto sameRuns = [&](size_t a, size_t b, size_t count) {
        for (size_t k = 0; k < count; ++k) {
            if (sorted[a + k].x0 != sorted[b + k].x0 || sorted[a + k].x1 != sorted[b + k].x1) return false;
        }
        return true;
    };
    while (rowEnd < sorted.size()) {
        size_t next = rowEnd;
        while (next < sorted.size() && sorted[next].y == sorted[rowEnd].y) ++next;
        const size_t count = next - rowEnd, previous = rowEnd - rowStart;
        const bool follows = rowEnd > 0 && sorted[rowEnd - 1].y + 1 == sorted[rowEnd].y;
        if (follows && count == previous && sameRuns(rowStart, rowEnd, count)) {
            for (size_t k = 0; k < count; ++k) ++rects[openStart + k].height;
        } else {
            openStart = rects.size();
            for (size_t k = rowEnd; k < next; ++k)
                rects.push_back({sorted[k].x0, sorted[k].y, sorted[k].x1 - sorted[k].x0, 1});
        }
        rowStart = rowEnd;
        rowEnd = next;
    }
}

}  // namespace engine
