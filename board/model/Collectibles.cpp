/*
 * Handles hits on two goal pieces and the exit of the one under overlays; a hit is accepted
 * without costing either a life.
 */
#include "board/model/Collectibles.h"

#include "board/model/BaseGrid.h"
#include "board/model/ElementActions.h"
#include "board/model/PuzzleSprite.h"
#include "engine/core/GameObject.h"

namespace kestova {

bool CollectElement::Matched(const std::string& step_identifier, const std::string& style) {
    (void)step_identifier, (void)style;
    ElementActions::AppendScore(*this, 1);
    return true;
}

bool Cherry::Matched(const std::string& step_identifier, const std::string& style) {
    (void)step_identifier, (void)style;
    return true;
}

void Cherry::UpperInBoard() {
    BaseGrid* cell = _Grid.get();
    if (!cell || cell->IsEmpty()) return;
    // The cell is freed before the exit motion starts. GoalExit still finds the board through
    // _Grid afterwards, so that link has to outlast the emptying of the cell.
    ElementActions::LeaveCell(*this);
    // Uncovered at last: it shows its face on the way out.
    if (auto* faces = gameObject().GetComponent<PuzzleSprite>()) faces->SetFaceFront(true);
    ElementActions::GoalExit(*this);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(CollectElement);
KESTOVA_DEFINE_COMPONENT(Cherry);

}  // namespace kestova
