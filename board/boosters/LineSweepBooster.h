// What the line rockets and the grass sweep share: effects that travel from their cell along its column
// and/or row and hit the cells they pass one after the other.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "board/boosters/BaseBooster.h"
#include "board/engine/WallBreaker.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace kestova {

class LineSweepBooster : public BaseBooster {
public:
    // Up and down the column, left and right along the row.
    bool isVertical = false;
    bool isHorizontal = false;

    // Plays the start sound and sends one traveller per direction; the object ends 0.2 s after the last
    // one (also when there is none, so the board can settle).
    void Running(LandingAction action) override;
    // The base's hit, except that a popped piece recoils towards the effect's cell.
    bool DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) override;
    // The column and/or the row through the effect's cell; with both its own cell is listed twice.
    std::vector<BaseGrid*> GetGrids() override;
    using BaseBooster::GetForceGrids;

    // One traveller per direction from `point`; `done` once all of them have ended (at once for none).
    void StartDirections(Point point, const std::vector<Direction>& directions, std::function<void()> done);
    // One traveller; `end` runs when it has ended.
    void StartDirection(Point point, Direction direction, std::function<void()> end);
    // The cells one traveller passes, in order.
    std::vector<BaseGrid*> GetGrids(Point point, Direction direction);
    // The two cells beside `grid` across the path.
    std::vector<BaseGrid*> GetForceGrids(BaseGrid& grid, Direction direction);

    // The wait between the last traveller's end and the object's end.
    static constexpr float kEndSeconds = 0.2f;

protected:
    // The pace: the wait before the first cell, and per cell of distance after it.
    static constexpr float kLaunchSeconds = 0.2f;

    virtual const char* StartSound() const = 0;
    // Whether Down and Right start on the own cell too, as Up and Left always do.
    virtual bool OwnCellEveryWay() const = 0;
    // One traveller after its first frame, on a board it starts from; its pace counts from `due`.
    virtual engine::Routine Travel(BoardSprite& board, Point point, Direction direction, double& due) = 0;

    // At the start point: the wall on the travelling side breaks and the side cells get a push.
    void OpenAt(BoardSprite& board, Point point, Direction direction, engine::Vec3 position);
    // Walks the cells of one direction from `point` on the pace `perCell`, counted from `due`: hits each
    // with `grass`, pushes its side cells, and breaks its wall on the way on unless `stops` (given the
    // cell, whether it blocked, and the push centre) ends the walk there. Passes the edge hit on at the end.
    engine::Routine Walk(Point point, Direction direction, float perCell, double& due, engine::Vec3 position,
                         bool& grass, std::function<bool(BaseGrid&, bool, engine::Vec3)> stops);

private:
    engine::Routine Run(Point point, Direction direction, std::function<void()> end);
};

}  // namespace kestova
