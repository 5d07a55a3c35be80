/*
 * Carries out what four overlays do when they are matched. Each one removes itself through
 * DODestroy and, when a board is there, has it add score, collect a token or play sounds and
 * effects. Without a board the overlay still goes, just silently. The definitions at the end
 * register the component types, two of them with a named field.
 */
#include "board/model/SimpleExtras.h"

#include <cmath>

#include "board/model/BoardServices.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace kestova {
namespace {
// Gives null when the overlay sits on no live slot, so callers pass the result on without a check
// of their own.
engine::Transform* CarrierTransform(const BaseExtra& extra) {
    SlotSprite* slot = extra._Slot.get();
    return slot ? &slot->transform() : nullptr;
}
}  // namespace

void Glass::Matched() {
    // Position and carrier are read before DODestroy, so the effect is placed from values taken
    // while the overlay still stands.
    engine::Vec3 at = transform().position();
    engine::Transform* carrier = CarrierTransform(*this);
    BoardServices* board = Board();
    DODestroy(0);
    if (board) {
        board->PlaySound("glass_bomb.wav");
        board->PlayEffect("fx_rock_suilie.prefab", at, carrier, 117, 0);
    }
}

void Lock::Matched() {
    BoardServices* board = Board();
    engine::Vec3 at = transform().position();
    engine::Transform* carrier = CarrierTransform(*this);
    if (board) board->AppendScore(1);
    DODestroy(0.25f);
    if (board) {
        board->PlayEffect("fx_mashen.prefab", at, carrier, 265, 0.1f);
        board->PlaySound("mashen.wav");
    }
}

void BuildActivity::Matched() {
    BoardServices* board = Board();
    engine::Vec3 at = transform().position();
    DODestroy(0.25f);
    if (board) board->CollectBuildActivity(at);
}

void ExtraSteps::Matched() {
    BoardServices* board = Board();
    if (board) board->AppendScore(1);
    if (BaseGrid* cell = Grid()) cell->AppendAnimation(AnimationStyle::Bombing, 0.25f);
    engine::Transform* label = board ? board->MoveCounterLabel() : nullptr;
    if (label) {
        engine::Vec3 from = transform().position();
        engine::Vec3 to = label->position();
        // The delay grows with distance: a label 3 across and 4 up is 5 away, giving 0.65. The
        // goal change and the flying text share it.
        float delay = 0.13f * std::hypot(to.x - from.x, to.y - from.y);
        if (GoalLogic* goals = board->OverLogic()) goals->AppendVaule(3, false, delay);
        board->FlyText("+" + std::to_string(3), from, to, delay, "step_message_ui.prefab");
    }
    DODestroy(0.25f);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Glass);
KESTOVA_DEFINE_COMPONENT(Lock);
KESTOVA_DEFINE_COMPONENT(Portal, Field("IsCollectPortal", &Portal::IsCollectPortal));
KESTOVA_DEFINE_COMPONENT(TrumpWall, Field("Direction", &TrumpWall::Direction));
KESTOVA_DEFINE_COMPONENT(BuildActivity);
KESTOVA_DEFINE_COMPONENT(CollectExtra);
KESTOVA_DEFINE_COMPONENT(ExtraSteps);

}  // namespace kestova
