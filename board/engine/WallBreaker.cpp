/*
 * Breaks the walls that cells hold as extras. A wall is looked up from the cell above it or to its
 * left, as that cell's Down or Right wall, so the area form and the one-side form both turn their
 * input into such a cell and direction. The first wall found there goes to one shared step that
 * scores, removes the wall and starts effect and sound.
 */
#include "board/engine/WallBreaker.h"

#include <algorithm>

#include "board/engine/BoardDelay.h"
#include "board/engine/BoardSprite.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/Transform.h"
#include "framework/ConstHelper.h"

namespace kestova {
namespace {

TrumpWall* FirstWall(const BaseGrid& cell, LockDirection direction) {
    for (TrumpWall* wall : cell.GetExtras<TrumpWall>()) {
        if (wall->Direction == direction) return wall;
    }
    return nullptr;
}

}  // namespace

void WallBreaker::Break(BaseGrid& cell, TrumpWall& wall, bool score, float effectDelay) {
    if (score) board_.AppendScore(1);
    wall.DODestroy(0.25f);
    // The board or the cell may be gone when the delay ends, so the callback holds handles and
    // skips the effect if either is empty.
    engine::Handle<BoardSprite> owner(&board_);
    engine::Handle<BaseGrid> at(&cell);
    RunAfter(board_.world(), effectDelay, [owner, at] {
        BoardSprite* b = owner.get();
        BaseGrid* c = at.get();
        if (b && c) b->Seams().PlayEffect("fx_geduan.prefab", c->transform(), ConstHelper::EffectOrderLayer, 1.0f);
    });
    board_.PlaySound("trump_wall.wav");
}

void WallBreaker::DestoryWalls(const std::vector<Point>& points) {
    // Looking down and right alone meets a neighbouring pair from one side: with (2,3) and (3,3)
    // given, (2,3) breaks its Down wall and (3,3) finds nothing below.
    auto holds = [&](Point p) { return std::find(points.begin(), points.end(), p) != points.end(); };
    for (Point p : points) {
        BaseGrid* cell = board_.GetVisableGrid(p);
        if (!cell) continue;
        if (holds(p.AddRow(1))) {
            if (TrumpWall* wall = FirstWall(*cell, LockDirection::Down)) Break(*cell, *wall, true, 0.1f);
        }
        if (holds(p.AddCol(1))) {
            if (TrumpWall* wall = FirstWall(*cell, LockDirection::Right)) Break(*cell, *wall, false, 0);
        }
    }
}

void WallBreaker::DestoryWalls(BaseGrid* cell, Direction direction) {
    if (!cell) return;
    const Point p = cell->Point;
    switch (direction) {
        // The upper side of a cell in row 4 is the Down wall of row 3; without a visible cell
        // there, the null ends in DestoryWall.
        case Direction::Up: DestoryWall(board_.GetVisableGrid(p.AddRow(-1)), LockDirection::Down); break;
        case Direction::Down: DestoryWall(cell, LockDirection::Down); break;
        case Direction::Left: DestoryWall(board_.GetVisableGrid(p.AddCol(-1)), LockDirection::Right); break;
        case Direction::Right: DestoryWall(cell, LockDirection::Right); break;
    }
}

void WallBreaker::DestoryWall(BaseGrid* cell, LockDirection direction) {
    if (!cell) return;
    if (TrumpWall* wall = FirstWall(*cell, direction)) Break(*cell, *wall, true, 0.1f);
}

}  // namespace kestova
