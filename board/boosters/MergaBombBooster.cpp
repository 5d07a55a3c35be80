/*
 * Hands the board's visible cells to the base class for destruction and reports the points of
 * those same cells as walls.
 */
#include "board/boosters/MergaBombBooster.h"

#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"

namespace kestova {

void MergaBombBooster::Running(LandingAction action) {
    (void)action;
    DestoryGrids(GetGrids());
}

std::vector<BaseGrid*> MergaBombBooster::GetGrids() {
    // Without a board the list is empty, so no cell and no wall is reported.
    BoardSprite* board = Board();
    return board ? board->GetVisableGrids2() : std::vector<BaseGrid*>{};
}

std::vector<Point> MergaBombBooster::GetDestoryWalls() {
    std::vector<Point> points;
    for (BaseGrid* cell : GetGrids()) points.push_back(cell->Point);
    return points;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(MergaBombBooster);

}  // namespace kestova
