/*
 * Treats direct hits and neighbouring clears as one kind of hit, counted once per step identifier,
 * and picks the effect by life.
 */
#include "board/model/Box.h"

#include <algorithm>
#include <array>

#include "board/model/ElementActions.h"
#include "board/model/PieceBoard.h"
#include "engine/core/World.h"

namespace kestova {

void Box::SetLife(int life) {
    BaseElement::SetLife(life);
    ElementActions::ReplaceLook(*this, child, "Box_" + std::to_string(life) + ".prefab");
}

bool Box::Matched(const std::string& step_identifier, const std::string& style) {
    (void)style;
    EdgeMatched(step_identifier, false);
    return true;
}

void Box::EdgeMatched(const std::string& step_identifier, bool isBomb) {
    // Bomb edges are dropped before FirstHitOf is asked, so they never reach that check.
    if (isBomb || !FirstHitOf(step_identifier)) return;
    // The index uses the life before the hit is taken: life 1 gives entry 0, life 5 gives entry 4,
    // and higher lives share entry 4.
    static constexpr std::array<const char*, 5> effects = {
        "gfx_xiangzi_hegai.prefab", "gfx_xiaojiaodai.prefab", "gfx_jiaodai_hengxiang.prefab",
        "gfx_jiaodai_shuxiang.prefab", "gfx_youpiao.prefab"};
    ElementActions::TakeBoxHit(*this, effects[std::size_t(std::clamp(Life() - 1, 0, 4))], true, "box.wav");
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Box);

}  // namespace kestova
