/*
 * Turns a hit on a special piece into its booster effect on the piece's cell, then reports that
 * cell to the board as matched.
 */
#include "board/model/BombPieces.h"

#include "board/model/BaseGrid.h"
#include "board/model/PieceBoard.h"

namespace kestova {

bool SpecialPiece::Matched(const std::string& step_identifier, const std::string& style) {
    (void)style;
    // The effect empties the cell, so keep the cell before firing.
    engine::Handle<BaseGrid> cell = _Grid;
    if (PieceBoard* board = PieceBoard::Of(cell.get())) {
        board->CreateBooster(step_identifier, *cell);
        // The handle is tested again because the booster has run in between and the cell may be
        // gone.
        if (cell) board->GridElementMatched(*cell);
    }
    return true;
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(BigBomb);
KESTOVA_DEFINE_COMPONENT(LineBomb, Field("isVertical", &LineBomb::isVertical),
                         Field("isHorizontal", &LineBomb::isHorizontal));
KESTOVA_DEFINE_COMPONENT(FlyBomb);
KESTOVA_DEFINE_COMPONENT(ColorBomb);

}  // namespace kestova
