/*
 * Takes one life per hit whatever the style, swaps the look while lives remain, and sends the
 * bottle to its goal at zero.
 */
#include "board/model/Bottle.h"

#include "board/model/ElementActions.h"
#include "board/model/PieceTween.h"
#include "engine/core/Transform.h"

namespace kestova {

void Bottle::SetLife(int life) {
    BaseElement::SetLife(life);
    ElementActions::ReplaceLook(*this, child, "Bottle_" + std::to_string(life) + ".prefab");
}

bool Bottle::Matched(const std::string& step_identifier, const std::string& style) {
    (void)step_identifier, (void)style;
    // The base call skips the look change, so a last hit loads no "Bottle_0.prefab". From 2 lives,
    // the override below loads "Bottle_1.prefab".
    BaseElement::SetLife(Life() - 1);
    ElementActions::AppendScore(*this, 1);
    if (Life() > 0) {
        ElementActions::EffectOnBoard(*this, "fx_danke.prefab");
        SetLife(Life());
        return true;
    }
    ElementActions::LeaveCell(*this);
    ElementActions::GoalExit(*this);
    return true;
}

void Bottle::Error() {
    engine::GameObject* look = child.get();
    if (!look) return;
    // Start upright, so a repeated shake does not build on a leftover tilt.
    look->transform().SetLocalEulerAngles({0, 0, 0});
    PieceMotion::ShakeRotateZ(*look, 5, 2, 0.2f);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Bottle);

}  // namespace kestova
