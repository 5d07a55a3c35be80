/*
 * Turns a start point and a direction into lists of cells and keeps the clock for walking them.
 * Cells gives one direction's path in travel order, Reach the full lines regardless of travel, and
 * SideCells the neighbours to push. A sweep lasts many frames, so its list goes through Hold
 * before the first wait, and Live turns what is left back into pointers afterwards. Nothing is
 * stored here; the caller carries the due time from one Until to the next.
 */
#include "board/boosters/LineSweep.h"

#include <algorithm>
#include <cstdlib>

#include "board/engine/BoardSprite.h"
#include "board/model/BaseElement.h"
#include "board/model/BaseGrid.h"
#include "engine/core/World.h"

namespace kestova::line_sweep {

std::vector<Direction> Directions(bool isVertical, bool isHorizontal) {
    std::vector<Direction> out;
    if (isVertical) out.insert(out.end(), {Direction::Up, Direction::Down});
    if (isHorizontal) out.insert(out.end(), {Direction::Left, Direction::Right});
    return out;
}

engine::Vec3 Vector(Direction direction) {
    switch (direction) {
        case Direction::Up:
            return {0, 1, 0};
        case Direction::Down:
            return {0, -1, 0};
        case Direction::Left:
            return {-1, 0, 0};
        case Direction::Right:
            return {1, 0, 0};
    }
    return {};
}

// Meant for two points on one line: (2, 3) to (2, 6) gives 3 and equal points give 0. When the
// columns differ, the rows are not looked at.
int Distance(Point a, Point b) {
    return a.col == b.col ? std::abs(a.row - b.row) : std::abs(a.col - b.col);
}

std::vector<BaseGrid*> Cells(BoardSprite& board, Point point, Direction direction, bool ownCellEveryWay) {
    const auto table = board.GetVisableGrids();
    const int lastRow = table->rows() - 1;
    const int lastCol = table->cols() - 1;
    // From row 3 of a 9-row table Up lists 3, 2, 1, 0 and Down with a skip of 1 lists 4 to 8, so a
    // column fired both ways holds the start cell once.
    const int skip = ownCellEveryWay ? 0 : 1;
    std::vector<Point> points;
    // Points off the table hold no cell, so the ranges are cut to the table.
    switch (direction) {
        case Direction::Up:
            for (int row = std::min(point.row, lastRow); row >= 0; --row) points.emplace_back(row, point.col);
            break;
        case Direction::Down:
            for (int row = std::max(point.row + skip, 0); row <= lastRow; ++row)
                points.emplace_back(row, point.col);
            break;
        case Direction::Left:
            for (int col = std::min(point.col, lastCol); col >= 0; --col) points.emplace_back(point.row, col);
            break;
        case Direction::Right:
            for (int col = std::max(point.col + skip, 0); col <= lastCol; ++col)
                points.emplace_back(point.row, col);
            break;
    }
    return board.GetVisableGrids(points);
}

std::vector<BaseGrid*> SideCells(BoardSprite& board, const BaseGrid& grid, Direction direction) {
    const Point p = grid.Point;
    const bool vertical = direction == Direction::Up || direction == Direction::Down;
    // The neighbours across a vertical path lie in the same row, hence the step in columns.
    if (vertical) return board.GetVisableGrids({p.AddCol(-1), p.AddCol(1)});
    return board.GetVisableGrids({p.AddRow(-1), p.AddRow(1)});
}

std::vector<BaseGrid*> Reach(BoardSprite& board, Point point, bool isVertical, bool isHorizontal) {
    const auto table = board.GetVisableGrids();
    std::vector<Point> points;
    if (isVertical) {
        for (int row = 0; row < table->rows(); ++row) points.emplace_back(row, point.col);
    }
    if (isHorizontal) {
        for (int col = 0; col < table->cols(); ++col) points.emplace_back(point.row, col);
    }
    return board.GetVisableGrids(points);
}

std::vector<engine::Handle<BaseGrid>> Hold(const std::vector<BaseGrid*>& cells) {
    return {cells.begin(), cells.end()};
}

// Keeps the order and drops cells destroyed since Hold.
std::vector<BaseGrid*> Live(const std::vector<engine::Handle<BaseGrid>>& cells) {
    std::vector<BaseGrid*> out;
    for (const auto& cell : cells) {
        if (cell) out.push_back(cell.get());
    }
    return out;
}

engine::Routine Until(const engine::World& world, double due) {
    // A due time already past returns without a wait, so after a frame of 0.2 seconds three cells
    // spaced 0.055 apart are caught up in one go.
    const double left = due - world.time().time;
    if (left > 0) co_await engine::WaitForSeconds{float(left)};
}

}  // namespace kestova::line_sweep
