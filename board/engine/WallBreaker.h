// Breaks the walls between cells for special-piece effects, by cleared area or by one side of a cell.
#pragma once

#include <cstdint>
#include <vector>

#include "board/model/BaseExtra.h"
#include "framework/Point.h"

namespace kestova {

class BaseGrid;
class BoardSprite;
class TrumpWall;

// A side of a cell as a line effect passes it.
enum class Direction : std::int32_t { Up = 0, Down = 1, Left = 2, Right = 3 };

class WallBreaker {
public:
    explicit WallBreaker(BoardSprite& board) : board_(board) {}

    // Breaks every wall both of whose sides lie in the area.
    void DestoryWalls(const std::vector<Point>& points);
    // Breaks the wall on one side of a cell.
    void DestoryWalls(BaseGrid* cell, Direction direction);
    // Breaks the first wall of that direction on the cell.
    void DestoryWall(BaseGrid* cell, LockDirection direction);

private:
    void Break(BaseGrid& cell, TrumpWall& wall, bool score, float effectDelay);

    BoardSprite& board_;
};

}  // namespace kestova
