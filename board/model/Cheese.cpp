/*
 * Removes a cheese on its first hit, direct or from a neighbouring clear, with no life count
 * involved. Score and goal are credited from the pop's callback.
 */
#include "board/model/Cheese.h"

#include "board/model/BaseGrid.h"
#include "board/model/ElementActions.h"
#include "board/model/PieceBoard.h"

namespace kestova {

bool Cheese::Matched(const std::string& step_identifier, const std::string& style) {
    (void)style;
    EdgeMatched(step_identifier, false);
    return true;
}

void Cheese::EdgeMatched(const std::string& step_identifier, bool isBomb) {
    (void)step_identifier;
    if (isBomb) return;
    PieceBoard* board = ElementActions::BoardOf(*this);
    ElementActions::EffectOnBoard(*this, "fx_huangyou.prefab");
    BaseGrid* cell = _Grid.get();
    // Copied before the cheese leaves its cell, because UpdateCheese needs the position
    // afterwards.
    Point point = cell ? cell->Point : Point{};
    ElementActions::LeaveCell(*this);
    engine::Handle<BoardServices> boardHandle(board);
    // The callback gets its own copy of the name and a board handle, so it does not touch the
    // cheese, which is being destroyed.
    const std::string name = gameObject().name();
    ElementActions::PopAndDestroy(*this, [boardHandle, name] {
        if (BoardServices* b = boardHandle.get()) {
            b->AppendScore(1);
            if (GoalLogic* goals = b->OverLogic()) goals->Collect(name);
        }
    });
    // A cheese was hit in this move, so none grows at its end.
    if (board) {
        board->Cheesing = false;
        if (cell) board->UpdateCheese(point);
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Cheese);

}  // namespace kestova
