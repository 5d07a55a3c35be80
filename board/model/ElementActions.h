// The ways an element leaves the board, and the looks, effects and scores the piece kinds share.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"

namespace kestova {

class BaseElement;
class BaseGrid;
class CandySprite;
class PieceBoard;

namespace ElementActions {

// The board of the element's cell, or none.
PieceBoard* BoardOf(const BaseElement& element);

// The cell is busy for a moment, lets go of the element and reports the cell matched.
void LeaveCell(BaseElement& element);
// Flies the element to its goal counter when the goal still needs it, else pops it; destroys it after.
void GoalExit(BaseElement& element);
// The pop: scale 1, 1.2 in 0.1 s, 0.3 in 0.15 s; then `done`, then the object is destroyed.
void PopAndDestroy(BaseElement& element, std::function<void()> done = {});

// Replaces `child` with a new copy of `lookTemplate` under the piece and redraws at its order.
void ReplaceLook(CandySprite& piece, engine::Handle<engine::GameObject>& child,
                 const std::string& lookTemplate);

// An effect at the element's position, under the board or under the level screen.
void EffectOnBoard(BaseElement& element, std::string_view effect);
void EffectOnLevelScreen(BaseElement& element, std::string_view effect);

void AppendScore(const BaseElement& element, int score);

// One hit of a box-like blocker: a life and a score, an effect and a sound, then the look of the
// life left, or at no life the blocker leaves its cell, counts for its goal and is destroyed.
void TakeBoxHit(BaseElement& element, std::string_view effect, bool onLevelScreen, std::string_view sound);
// Counts a goal at once, without a flight.
void Collect(const BaseElement& element, const std::string& name);

}  // namespace ElementActions

}  // namespace kestova
