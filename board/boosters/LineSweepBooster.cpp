/*
 * Runs the sweep common to the line effects: Running starts one routine per direction, and each
 * waits out a frame, calls the subclass's Travel and reports its end. Travel uses OpenAt for the
 * start cell and Walk for the path, and both call the _ForceMethod that Running has to set first.
 * The directions run side by side, each with its own due time, and DestroySelf is called only
 * after the last of them has ended.
 */
#include "board/boosters/LineSweepBooster.h"

#include <utility>

#include "board/boosters/LineSweep.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "board/model/CandyHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kestova {

void LineSweepBooster::Running(LandingAction) {
    if (BoardSprite* board = Board()) board->PlaySound(StartSound());
    _ForceMethod = BoardSpriteHelper::AddLineBombForce;
    const std::vector<Direction> directions = line_sweep::Directions(isVertical, isHorizontal);
    // With no direction StartEach calls the end at once, so the effect still removes itself.
    if (directions.empty()) {
        engine::LogWarning("Effect " + gameObject().name() + " has no direction; it only ends");
    }
    const Point start = MainGrid ? MainGrid->Point : Point();
    StartDirections(start, directions, [this] { DestroySelf(kEndSeconds); });
}

// The result tells Walk whether the cell blocks the sweep; what is put into grids is kept by Walk
// for the edge pass at its end.
bool LineSweepBooster::DestoryGrid(BaseGrid& baseGrid, bool isGrasslandGrid, std::vector<BaseGrid*>& grids) {
    CandyHelper::CreatorLight(baseGrid);
    return HitCell(baseGrid, isGrasslandGrid, grids, true);
}

std::vector<BaseGrid*> LineSweepBooster::GetGrids() {
    BoardSprite* board = Board();
    if (!board || !MainGrid) return {};
    return line_sweep::Reach(*board, MainGrid->Point, isVertical, isHorizontal);
}

void LineSweepBooster::StartDirections(Point point, const std::vector<Direction>& directions,
                                       std::function<void()> done) {
    line_sweep::StartEach<Direction>(directions, std::move(done),
                                     [this, point](const Direction& direction, std::function<void()> end) {
                                         StartDirection(point, direction, std::move(end));
                                     });
}

void LineSweepBooster::StartDirection(Point point, Direction direction, std::function<void()> end) {
    // Run gets a copy of end, because a refused start must still leave one to call here; otherwise
    // the count in StartEach would never reach zero.
    if (!StartRoutine(Run(point, direction, end))) {
        // An inactive effect runs no routine; the direction counts as ended so the effect still goes.
        engine::LogWarning("Effect " + gameObject().name() + " is inactive; one direction is skipped");
        if (end) end();
    }
}

std::vector<BaseGrid*> LineSweepBooster::GetGrids(Point point, Direction direction) {
    BoardSprite* board = Board();
    if (!board) return {};
    return line_sweep::Cells(*board, point, direction, OwnCellEveryWay());
}

std::vector<BaseGrid*> LineSweepBooster::GetForceGrids(BaseGrid& grid, Direction direction) {
    BoardSprite* board = Board();
    if (!board) return {};
    return line_sweep::SideCells(*board, grid, direction);
}

engine::Routine LineSweepBooster::Run(Point point, Direction direction, std::function<void()> end) {
    // The first frame passes before the traveller reads the effect's fields, so a creator may set them.
    co_await engine::EndOfFrame{};
    // The schedule starts at the game time after that first frame; later waits add to due and
    // never read the clock afresh.
    double due = world().time().time;
    if (BoardSprite* board = Board()) co_await Travel(*board, point, direction, due);
    // Reached without a board too, so the direction still counts as ended.
    if (end) end();
}

// Opens the start cell's walls and pushes its side cells but does not hit the cell; that is left
// to Walk, if Cells lists it.
void LineSweepBooster::OpenAt(BoardSprite& board, Point point, Direction direction, engine::Vec3 position) {
    if (BaseGrid* cell = board.GetVisableGrid(point)) {
        WallBreaker(board).DestoryWalls(cell, direction);
        _ForceMethod(position, GetForceGrids(*cell, direction));
    }
}

engine::Routine LineSweepBooster::Walk(Point point, Direction direction, float perCell, double& due,
                                       engine::Vec3 position, bool& grass,
                                       std::function<bool(BaseGrid&, bool, engine::Vec3)> stops) {
    const engine::Vec3 step = line_sweep::Vector(direction) * line_sweep::kPushStep;
    std::vector<engine::Handle<BaseGrid>> emptied;
    // The path is fixed here, before the first wait; a cell destroyed later is passed over through
    // its empty handle.
    for (const engine::Handle<BaseGrid>& held : line_sweep::Hold(GetGrids(point, direction))) {
        if (!held) continue;
        // The distance counts from the last cell reached, so a gap costs its full time: from
        // column 2 to column 5 at 0.055 per cell is 0.165 seconds.
        due += line_sweep::Distance(point, held->Point) * perCell;
        co_await line_sweep::Until(world(), due);
        BoardSprite* board = Board();
        // The wait may have outlived the board or the cell, so both are looked up again before
        // use.
        BaseGrid* cell = held.get();
        if (!board || !cell) break;
        point = cell->Point;
        // The push centre moves one step per hit, also across a gap.
        position += step;
        std::vector<BaseGrid*> hit;
        const bool blocked = DestoryGrid(*cell, grass, hit);
        emptied.insert(emptied.end(), hit.begin(), hit.end());
        _ForceMethod(position, GetForceGrids(*cell, direction));
        // This comes before the wall call, so the cell that stops the sweep keeps its walls in the
        // travel direction.
        if (stops(*cell, blocked, position)) break;
        WallBreaker(*board).DestoryWalls(cell, direction);
    }
    // Runs however the loop ended, once for the whole path, and with only those collected cells
    // that still exist.
    DestoryEdgeGrids(step_identifier, line_sweep::Live(emptied));
}

}  // namespace kestova
