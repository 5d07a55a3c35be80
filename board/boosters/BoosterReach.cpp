#include "board/boosters/BoosterReach.h"

namespace kestova::booster_reach {
namespace {

void AddRow(std::vector<Point>& points, Point center, int row, int fromCol, int toCol) {
    for (int col = fromCol; col <= toCol; ++col) points.push_back(center.Add(row, col));
}

}  // namespace

std::vector<Point> Bomb(Point center) {
    std::vector<Point> points;
    AddRow(points, center, 0, -2, 2);
    AddRow(points, center, -1, -2, 2);
    AddRow(points, center, -2, -1, 1);
    AddRow(points, center, 1, -2, 2);
    AddRow(points, center, 2, -1, 1);
    return points;
}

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

std::vector<Point> Cross(Point center, bool twoFly) {
    std::vector<Point> points{center, center.AddCol(-1), center.AddCol(1), center.AddRow(-1),
                              center.AddRow(1)};
    if (twoFly) {
        for (Point offset : {Point(1, -1), Point(1, 1), Point(-1, -1), Point(-1, 1)})
            points.push_back(center + offset);
    }
    return points;
}

}  // namespace kestova::booster_reach
