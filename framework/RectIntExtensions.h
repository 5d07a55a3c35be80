// Cell rectangles read in board terms: x first row, height rows, y first column, width columns.
#pragma once

#include <vector>

#include "framework/Point.h"

namespace kestova {

struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

class RectIntExtensions {
public:
    // Column by column, rows top to bottom inside each column.
    static std::vector<Point> GetPoints(const RectInt& rectInt);
    static bool IsContains(const RectInt& rectInt, Point point);
    // True when any orthogonal neighbour lies inside, interior cells included.
    static bool IsEdge(const RectInt& rectInt, Point point);
};

}  // namespace kestova
