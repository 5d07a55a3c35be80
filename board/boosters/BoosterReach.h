// The cell offsets and lines each special-piece effect clears, as board points.
#pragma once

#include <vector>

#include "framework/Point.h"

namespace kestova {

namespace booster_reach {

// The 5 x 5 square around the cell without its corners.
std::vector<Point> Bomb(Point center);
// Rows -1..+1 span columns -3..+3, rows +-2 span -2..+2, rows +-3 span -1..+1.
std::vector<Point> SuperBomb(Point center);
// The 7 x 7 square without its corners, less the bomb's reach: the pieces a bomb nudges.
std::vector<Point> BombRing(Point center);
// Rows -2..+2 at columns +-4, rows +-2 also at +-3, rows +-3 at +-2 and +-3, rows +-4 at -2..+2.
std::vector<Point> SuperBombRing(Point center);
// The cell and its four neighbours; with `twoFly` also the four diagonal neighbours.
std::vector<Point> Cross(Point center, bool twoFly);
// The 5 x 5 square without its corners less the plain cross; with `twoFly` the border of the 5 x 5 square.
std::vector<Point> CrossRing(Point center, bool twoFly);
}  // namespace booster_reach
}  // namespace kestova
