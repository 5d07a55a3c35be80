/*
 * Handles a box that takes one life per clearing pass and spreads grass when it breaks. Direct
 * hits are routed into the edge-hit path, so both share the list of passes already counted. A
 * surviving box gets a new look, an effect and a short scale bounce, while a broken one is
 * collected, destroyed and replaced by grass.
 */
#include "board/model/BoxGrassland.h"

#include <algorithm>
#include <array>

#include "board/model/BaseGrid.h"
#include "board/model/ElementActions.h"
#include "board/model/PieceBoard.h"
#include "board/model/PieceTween.h"
#include "engine/core/World.h"

namespace kestova {

std::string BoxGrassland::LookFamily() const {
    if (isVertical && !isHorizontal) return "Vertical";
    if (isHorizontal && !isVertical) return "Horizontal";
    return "Both";
}

void BoxGrassland::SetLife(int life) {
    BaseElement::SetLife(life);
    ElementActions::ReplaceLook(*this, child,
                                "BoxGrassland" + LookFamily() + "_" + std::to_string(life) + ".prefab");
}

bool BoxGrassland::Matched(const std::string& step_identifier, const std::string& style) {
    (void)style;
    // Passing false lets a direct bomb hit count, although bomb hits from a neighbouring cell are
    // ignored.
    EdgeMatched(step_identifier, false);
    return true;
}

void BoxGrassland::EdgeMatched(const std::string& step_identifier, bool isBomb) {
    if (isBomb) return;
    if (std::find(step_identifiers.begin(), step_identifiers.end(), step_identifier) !=
        step_identifiers.end())
        return;
    // Recorded before the life drops, so a second hit with the same identifier returns early
    // above.
    step_identifiers.push_back(step_identifier);
    BaseElement::SetLife(Life() - 1);
    ElementActions::AppendScore(*this, 1);
    PieceBoard* board = ElementActions::BoardOf(*this);
    if (board) board->PlaySoundOnce("box.wav");
    if (Life() <= 0) {
        // Keep the cell now: the grass starts from it after the box has left it.
        engine::Handle<BaseGrid> cell = _Grid;
        ElementActions::LeaveCell(*this);
        ElementActions::Collect(*this, gameObject().name());
        world().Destroy(gameObject());
        if (board && cell) board->GrasslanBox(step_identifier, *cell, isHorizontal, isVertical);
        return;
    }
    SetLife(Life());
    static constexpr std::array<const char*, 4> effects = {"fx_box_grassland.prefab",
                                                           "fx_box_grassland.prefab",
                                                           "fx_box_grassland_2.prefab", "gfx_youpiao.prefab"};
    // The life is already lowered here: going from 5 to 4 picks entry 3, from 2 to 1 entry 0.
    ElementActions::EffectOnLevelScreen(*this, effects[std::size_t(std::clamp(Life() - 1, 0, 3))]);
    if (engine::GameObject* look = child.get()) PieceMotion::Scale(*look, 1, 1.15f, 0.15f, 1, 0.1f);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(BoxGrassland, Field("isVertical", &BoxGrassland::isVertical),
                         Field("isHorizontal", &BoxGrassland::isHorizontal));

}  // namespace kestova
