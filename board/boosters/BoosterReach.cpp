/*
 * Turns a centre cell into lists of board points: the cells an effect covers, and the ring of
 * cells just outside them. Each function builds a fresh vector from fixed row and column offsets
 * and keeps no state. The board is not consulted, so a centre near an edge gives points beyond it.
 * Each ring is the counterpart of one reach shape and shares no cell with it, so the two must be
 * changed together.
 */
#include "board/boosters/BoosterReach.h"

namespace kestova::booster_reach {
namespace {

// Both column bounds are inclusive, so -2 to 2 adds five points.
void AddRow(std::vector<Point>& points, Point center, int row, int fromCol, int toCol) {
    for (int col = fromCol; col <= toCol; ++col) points.push_back(center.Add(row, col));
}

}  // namespace

// Row widths of 5, 5, 3, 5 and 3 give 21 cells: 25 less the four corners. The centre's row comes
// first in the list.
std::vector<Point> Bomb(Point center) {
    std::vector<Point> points;
    AddRow(points, center, 0, -2, 2);
    AddRow(points, center, -1, -2, 2);
    AddRow(points, center, -2, -1, 1);
    AddRow(points, center, 1, -2, 2);
    AddRow(points, center, 2, -1, 1);
    return points;
}

// Three rows of 7, two of 5 and two of 3 make 37 cells.
std::vector<Point> SuperBomb(Point center) {
    std::vector<Point> points;
    AddRow(points, center, 0, -3, 3);
    AddRow(points, center, -1, -3, 3);
    AddRow(points, center, -2, -2, 2);
    AddRow(points, center, 1, -3, 3);
    AddRow(points, center, 2, -2, 2);
    AddRow(points, center, -3, -1, 1);
    AddRow(points, center, 3, -1, 1);
    return points;
}

// The three loops add 6, 8 and 10 cells. Those 24 are the 45 cells of the cornerless 7 x 7 square
// less the 21 of Bomb.
std::vector<Point> BombRing(Point center) {
    std::vector<Point> points;
    for (int row = -1; row <= 1; ++row) {
        points.push_back(center.Add(row, -3));
        points.push_back(center.Add(row, 3));
    }
    for (int row : {-2, 2}) {
        for (int col : {-3, -2, 2, 3}) points.push_back(center.Add(row, col));
    }
    for (int row : {-3, 3}) AddRow(points, center, row, -2, 2);
    return points;
}

// The loops add 10, 4, 8 and 10 cells, 32 in all, and these wrap the 37 cells of SuperBomb without
// a gap or an overlap.
std::vector<Point> SuperBombRing(Point center) {
    std::vector<Point> points;
    for (int row = -2; row <= 2; ++row) {
        points.push_back(center.Add(row, -4));
        points.push_back(center.Add(row, 4));
    }
    for (int row : {-2, 2}) {
        points.push_back(center.Add(row, -3));
        points.push_back(center.Add(row, 3));
    }
    for (int row : {-3, 3}) {
        for (int col : {-3, -2, 2, 3}) points.push_back(center.Add(row, col));
    }
    for (int row : {-4, 4}) AddRow(points, center, row, -2, 2);
    return points;
}

std::vector<Point> Cross(Point center, bool twoFly) {
    std::vector<Point> points{center, center.AddCol(-1), center.AddCol(1), center.AddRow(-1),
                              center.AddRow(1)};
    if (twoFly) {
        for (Point offset : {Point(1, -1), Point(1, 1), Point(-1, -1), Point(-1, 1)})
            points.push_back(center + offset);
    }
    return points;
}

// Both variants return 16 cells: 25 - 9 with `twoFly`, and 21 - 5 without it.
std::vector<Point> CrossRing(Point center, bool twoFly) {
    std::vector<Point> points;
    if (twoFly) {
        for (int col = -2; col <= 2; ++col) points.push_back(center.Add(-2, col));
        for (int row = -1; row <= 1; ++row) {
            points.push_back(center.Add(row, -2));
            points.push_back(center.Add(row, 2));
        }
        for (int col = -2; col <= 2; ++col) points.push_back(center.Add(2, col));
        return points;
    }
    for (Point offset : {Point(-1, -1), Point(-1, 1), Point(1, -1), Point(1, 1)})
        points.push_back(center + offset);
    for (int row = -1; row <= 1; ++row) {
        points.push_back(center.Add(row, -2));
        points.push_back(center.Add(row, 2));
    }
    for (int row : {-2, 2}) AddRow(points, center, row, -1, 1);
    return points;
}

}  // namespace kestova::booster_reach
