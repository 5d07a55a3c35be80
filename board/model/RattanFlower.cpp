/*
 * Keeps a map of the neighbouring cells that still carry a leaf and removes the vine when the last
 * leaf falls. Start fills the map and needs the flower's cell to be set, since Covers,
 * GetBaseGrids and OtherMatched all work from it. A match on the flower itself changes nothing;
 * leaves fall only through OtherMatched.
 */
#include "board/model/RattanFlower.h"

#include <string>

#include "board/model/BaseGrid.h"
#include "board/model/ElementActions.h"
#include "board/model/PieceBoard.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace kestova {

void RattanFlower::Start() {
    BaseGrid* cell = _Grid.get();
    PieceBoard* board = PieceBoard::Of(cell);
    for (int row = -1; row <= 1; ++row) {
        for (int col = -1; col <= 1; ++col) {
            if (row == 0 && col == 0) continue;
            // Leaf children are named by offset: "(-1,0)" is the one directly above the flower.
            engine::Transform* leaf =
                transform().Find("(" + std::to_string(row) + "," + std::to_string(col) + ")");
            if (!leaf) continue;
            // A null cell also gives a null board, so testing the board first keeps the cell from
            // being dereferenced.
            if (!board || !board->GetVisableGrid(cell->Point.row + row, cell->Point.col + col)) {
                // A leaf over no cell could never fall, and the vine could never be collected.
                world().Destroy(leaf->gameObject());
                continue;
            }
            childs[{row, col}] = &leaf->gameObject();
            world().NoteChange();
        }
    }
}

bool RattanFlower::Matched(const std::string& step_identifier, const std::string& style) {
    (void)step_identifier, (void)style;
    return true;
}

void RattanFlower::OtherMatched(BaseGrid& baseGrid) {
    BaseGrid* cell = _Grid.get();
    if (!cell) return;
    // For a flower at row 4, column 4, a match at row 3, column 5 gives the offset {-1,1}.
    Point offset{baseGrid.Point.row - cell->Point.row, baseGrid.Point.col - cell->Point.col};
    auto it = childs.find(offset);
    if (it == childs.end()) return;
    if (engine::GameObject* leaf = it->second.get()) world().Destroy(*leaf);
    // Erased even if the leaf object is already gone, so the count still reaches zero. Later calls
    // stop at the failed lookup, so the exit below is not repeated.
    childs.erase(it);
    world().NoteChange();
    if (!childs.empty()) return;
    // The cell is emptied only while it still holds this flower, so another element there is left
    // alone.
    if (cell->Element.get() == this) cell->UpdateElement(nullptr, false);
    ElementActions::GoalExit(*this);
}

bool RattanFlower::Covers(const BaseGrid& target) const {
    BaseGrid* cell = _Grid.get();
    PieceBoard* board = PieceBoard::Of(cell);
    if (!board) return false;
    for (const auto& [offset, leaf] : childs) {
        // A leaf outside the current window yields null, which never equals the target's address.
        if (board->GetVisableGrid(cell->Point.row + offset.row, cell->Point.col + offset.col) == &target)
            return true;
    }
    return false;
}

std::vector<BaseGrid*> RattanFlower::GetBaseGrids() const {
    std::vector<BaseGrid*> cells;
    BaseGrid* cell = _Grid.get();
    PieceBoard* board = PieceBoard::Of(cell);
    if (!board) return cells;
    for (const auto& [offset, leaf] : childs) {
        if (BaseGrid* covered =
                board->GetVisableGrid(cell->Point.row + offset.row, cell->Point.col + offset.col))
            cells.push_back(covered);
    }
    return cells;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(RattanFlower);

}  // namespace kestova
