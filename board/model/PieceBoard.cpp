/*
 * Supplies the booster effect used when a board does not override it, and the lookup that leads
 * from a cell to its piece board.
 */
#include "board/model/PieceBoard.h"

#include "board/model/BaseGrid.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace kestova {

void PieceBoard::CreateBooster(const std::string& step_identifier, BaseGrid& cell) {
    (void)step_identifier;
    // Without booster effects the piece just leaves its cell.
    if (BaseElement* element = cell.Element.get()) {
        cell.UpdateElement(nullptr, false);
        world().Destroy(element->gameObject());
    }
    // Scored even when the cell held no element.
    AppendScore(1);
}

// A missing cell or board gives null silently; only a board of another type is logged.
PieceBoard* PieceBoard::Of(const BaseGrid* cell) {
    if (!cell) return nullptr;
    BoardServices* board = cell->BoardSprite.get();
    if (!board) return nullptr;
    auto* pieces = dynamic_cast<PieceBoard*>(board);
    if (!pieces)
        engine::LogError("The board of cell " + cell->gameObject().name() + " cannot run board pieces");
    return pieces;
}

}  // namespace kestova
