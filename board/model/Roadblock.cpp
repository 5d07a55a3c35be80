/*
 * Breaks in steps, with direct and edge hits going through EdgeMatched and each life count having
 * its own look.
 */
#include "board/model/Roadblock.h"

#include "board/model/ElementActions.h"
#include "board/model/PieceBoard.h"
#include "engine/core/World.h"

namespace kestova {

void Roadblock::SetLife(int life) {
    BaseElement::SetLife(life);
    // A life of 2 selects "Roadblock_2.prefab".
    ElementActions::ReplaceLook(*this, child, "Roadblock_" + std::to_string(life) + ".prefab");
}

bool Roadblock::Matched(const std::string& step_identifier, const std::string& style) {
    (void)style;
    // Passes false because EdgeMatched ignores bomb hits.
    EdgeMatched(step_identifier, false);
    return true;
}

void Roadblock::EdgeMatched(const std::string& step_identifier, bool isBomb) {
    if (isBomb || !FirstHitOf(step_identifier)) return;
    ElementActions::TakeBoxHit(*this, "gfx_luzhang.prefab", false, "road_block.wav");
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Roadblock);

}  // namespace kestova
