/*
 * Default answers for the seams that need the full board types: a match made of the given cell
 * alone, and a settled test that asks about effects first and then about each window cell.
 */
#include "board/engine/BoardSeams.h"

#include "board/engine/BoardSprite.h"

namespace kestova {

MatchPoint BoardSeams::CheckDetection(BoardSprite& board, BaseGrid& cell, const GridTable& grids,
                                      bool isStay) {
    (void)board, (void)grids, (void)isStay;
    return MatchPoint(&cell);
}

void BoardSeams::CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) {
    // The qualified name calls PieceBoard's version directly, even where BoardSprite has its own.
    board.PieceBoard::CreateBooster(step_identifier, cell);
}

bool BoardSeams::IsStepCompleted(BoardSprite& board, bool withMatches) {
    (void)withMatches;
    if (HasBoosterEffects(board)) return false;
    for (BaseGrid* cell : board.VisableList()) {
        if (cell->IsAlive() && cell->IsAnimation()) return false;
    }
    return true;
}

}  // namespace kestova
