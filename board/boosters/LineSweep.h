// What the line rockets and the grass sweep share: their directions, the cells they pass and their pace.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "board/engine/WallBreaker.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/Point.h"

namespace engine {
class World;
}

namespace kestova {

class BaseGrid;
class BoardSprite;

namespace line_sweep {

// The pushes advance a little less than a cell per hit, so they trail the travelling look.
inline constexpr float kPushStep = 1.1f * 0.9f;

// Up and Down for a column, then Left and Right for a row.
std::vector<Direction> Directions(bool isVertical, bool isHorizontal);
// The unit world vector of a direction; rows grow downwards on screen.
engine::Vec3 Vector(Direction direction);
// Rows apart within a column, else columns apart.
int Distance(Point a, Point b);

// The visible cells from `point` to the window's edge, in travel order. Up and Left always start on
// `point`'s own cell; Down and Right do so only with `ownCellEveryWay`, else one step on.
std::vector<BaseGrid*> Cells(BoardSprite& board, Point point, Direction direction, bool ownCellEveryWay);
// The two visible cells beside `grid` across the path.
std::vector<BaseGrid*> SideCells(BoardSprite& board, const BaseGrid& grid, Direction direction);
// The whole column and/or row through `point`; with both the crossing cell is listed twice.
std::vector<BaseGrid*> Reach(BoardSprite& board, Point point, bool isVertical, bool isHorizontal);

std::vector<engine::Handle<BaseGrid>> Hold(const std::vector<BaseGrid*>& cells);
std::vector<BaseGrid*> Live(const std::vector<engine::Handle<BaseGrid>>& cells);

// Waits until the world's game time reaches `due`. Waiting for the schedule rather than for each step
// keeps a long sweep from falling behind by a part of a frame per cell.
engine::Routine Until(const engine::World& world, double due);

// Starts `start` for each item in order and calls `done` once every one of them has called its end;
// with no items `done` runs at once, so nothing waits for ends that never come.
template <class T>
void StartEach(const std::vector<T>& items, std::function<void()> done,
               const std::function<void(const T&, std::function<void()>)>& start) {
    if (items.empty()) {
        if (done) done();
        return;
    }
    auto left = std::make_shared<std::vector<T>>(items);
    for (const T& item : items) {
        start(item, [left, item, done] {
            for (auto it = left->begin(); it != left->end(); ++it) {
                if (*it == item) {
                    left->erase(it);
                    if (left->empty() && done) done();
                    return;
                }
            }
        });
    }
}

}  // namespace line_sweep
}  // namespace kestova
