/*
 * Ties an overlay to the slot that carries it and takes it off again when it is destroyed.
 * FindCarrier fills _Slot from the parent objects. Grid, Board and DODestroy all work through that
 * handle, so until it is set they find no cell, no board and nothing to remove.
 */
#include "board/model/BaseExtra.h"

#include "board/model/BaseElement.h"
#include "board/model/BaseGrid.h"
#include "board/model/BoardServices.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace kestova {

BaseGrid* BaseExtra::Grid() const {
    SlotSprite* slot = _Slot.get();
    if (!slot) return nullptr;
    if (auto* cell = dynamic_cast<BaseGrid*>(slot)) return cell;
    if (auto* element = dynamic_cast<BaseElement*>(slot)) return element->_Grid.get();
    return nullptr;
}

BoardServices* BaseExtra::Board() const {
    BaseGrid* cell = Grid();
    return cell ? cell->BoardSprite.get() : nullptr;
}

void BaseExtra::UpdateLayer(int sortingOrder) {
    CandySprite::UpdateLayer(sortingOrder);
    gameObject().SendMessage("UpdateSortingLayer", sortingOrder + OrderIndex());
}

void BaseExtra::Start() {
    FindCarrier();
}

void BaseExtra::FindCarrier() {
    // The element is tried first: it sits under its cell, so an overlay on an element would find
    // the cell as well.
    if (auto* element = gameObject().GetComponentInParent<BaseElement>()) {
        _Slot = element;
    } else if (auto* cell = gameObject().GetComponentInParent<BaseGrid>()) {
        _Slot = cell;
    }
}

void BaseExtra::DODestroy(float duration) {
    SlotSprite* carrier = _Slot.get();
    if (!carrier || !carrier->HoldsExtra(*this)) return;
    std::vector<BaseExtra*> before = carrier->LiveExtras();
    carrier->RemoveExtra(*this);
    if (BaseGrid* cell = Grid()) cell->AppendAnimation(AnimationStyle::Bombing, duration);
    if (BoardServices* board = Board()) {
        if (GoalLogic* goals = board->OverLogic()) goals->Collect(gameObject().name());
    }
    world().Destroy(gameObject(), duration);
    bool covered = false;
    for (BaseExtra* other : before) {
        if (other != this && other->IsAlive() && other->IsRealExtra()) covered = true;
    }
    // Marks do not count as cover: if only a mark is left beside the removed overlay, the carrier
    // is still told.
    if (!covered) carrier->UpperInBoard();
}

}  // namespace kestova
