/*
 * Gives pieces their shared behaviour: layering, reporting a match to the board, comparing kinds
 * and counting a clearing pass once. _Grid links a piece to its cell and, through it, to the
 * board, so the match report and the clean-up on destruction do nothing when that handle is empty.
 */
#include "board/model/BaseElement.h"

#include <algorithm>
#include <functional>

#include "board/model/BaseExtra.h"
#include "board/model/BaseGrid.h"
#include "board/model/BoardServices.h"
#include "engine/core/GameObject.h"

namespace kestova {

void BaseElement::UpdateLayer(int sortingOrder) {
    CandySprite::UpdateLayer(sortingOrder);
    gameObject().SendMessage("UpdateSortingLayer", sortingOrder + 10);
    for (BaseExtra* extra : LiveExtras()) extra->UpdateLayer(sortingOrder + extra->OrderIndex());
}

bool BaseElement::Matched(const std::string& step_identifier, const std::string& style) {
    (void)step_identifier, (void)style;
    if (BaseGrid* cell = _Grid.get()) {
        if (BoardServices* board = cell->BoardSprite.get()) board->GridElementMatched(*cell);
    }
    return false;
}

size_t BaseElement::TakeKindKey() const {
    // Setting the low bit turns hash 0 into 1 and 6 into 7; a clash with a real 7 is settled by
    // the names in SameKind.
    kindKey_ = std::hash<std::string>{}(gameObject().name()) | 1;
    return kindKey_;
}

bool BaseElement::SameKind(const BaseElement& other) const {
    // Unequal keys settle most pairs; equal ones still compare the names, so a hash clash cannot match.
    return KindKey() == other.KindKey() && gameObject().name() == other.gameObject().name();
}

void BaseElement::OnDestroy() {
    if (BaseGrid* cell = _Grid.get())
        cell->DeleteAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
}

// Identifiers stay listed for the piece's whole life, so each pass needs one of its own.
bool BaseElement::FirstHitOf(const std::string& step_identifier) {
    if (std::find(hitSteps_.begin(), hitSteps_.end(), step_identifier) != hitSteps_.end()) return false;
    hitSteps_.push_back(step_identifier);
    return true;
}

}  // namespace kestova
