// Where a flying piece of a special effect lands: a cell that helps an unfinished goal, else any fair cell.
#pragma once

#include <vector>

namespace kestova {

class BaseGrid;
class BoardSprite;

class BoosterTargeting {
public:
    // The landing cell for a piece flying from `flyGrid`; none only when the window has no cell.
    static BaseGrid* RandomFlyGrid(BoardSprite& board, BaseGrid& flyGrid);
    // A uniform pick among the goal-driven candidates of `baseGrids`; none without a candidate.
    static BaseGrid* Random(BoardSprite& board, const std::vector<BaseGrid*>& baseGrids,
                            bool isGrasslandGrid);
    // The cells a piece leaving `grid` downwards would pass, nearest first.
    static std::vector<BaseGrid*> GetOddsDrops(BoardSprite& board, BaseGrid& grid);
    // Pieces can arrive at (row, col) from a spawner or a portal above it.
    static bool HasDropInTop(BoardSprite& board, int row, int col);
};

}  // namespace kestova
