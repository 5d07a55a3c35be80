/*
 * Lists the cells of a rectangle and tests cells against it.
 */
#include "framework/RectIntExtensions.h"

namespace kestova {

std::vector<Point> RectIntExtensions::GetPoints(const RectInt& r) {
    std::vector<Point> out;
    for (int c = 0; c < r.width; ++c)
        for (int row = 0; row < r.height; ++row) out.emplace_back(r.x + row, r.y + c);
    return out;
}

bool RectIntExtensions::IsContains(const RectInt& r, Point p) {
    // The far sides are excluded: x = 2 with height 3 covers rows 2 to 4.
    return r.x <= p.row && p.row < r.x + r.height && r.y <= p.col && p.col < r.y + r.width;
}

bool RectIntExtensions::IsEdge(const RectInt& r, Point p) {
    // Outside cells count when they touch a side, but not diagonally.
    return IsContains(r, p.AddRow(1)) || IsContains(r, p.AddRow(-1)) || IsContains(r, p.AddCol(1)) ||
           IsContains(r, p.AddCol(-1));
}

}  // namespace kestova
