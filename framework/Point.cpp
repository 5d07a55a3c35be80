/*
 * Measures the straight-line distance between two cells and reads a cell from its text form.
 */
#include "framework/Point.h"

#include <cmath>

#include "engine/core/Log.h"
#include "framework/TextParse.h"

namespace kestova {

double Point::Distance(Point a, Point b) {
    // From (0, 0) to (3, 4) this gives 9 + 16 = 25, so 5.
    const int dr = a.row - b.row;
    const int dc = a.col - b.col;
    return std::sqrt(static_cast<double>(dr * dr + dc * dc));
}

Point Point::Parse(std::string_view content) {
    const auto pieces = text::SplitAll(content, '_');
    // This path logs nothing, unlike an unreadable number below.
    if (pieces.size() != 2) return Point();
    const auto row = text::ParseInt32(pieces[0]);
    const auto col = text::ParseInt32(pieces[1]);
    if (!row || !col) {
        engine::LogError("Point: cannot read \"" + std::string(content) + "\" as row_col");
        return Point();
    }
    return Point(*row, *col);
}

}  // namespace kestova
