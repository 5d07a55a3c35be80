/*
 * Shared steps for hitting, scoring, redrawing and removing elements. They reach the board and its
 * goals through the element's cell, and mostly do nothing when a link in that chain is null.
 * Removal has two halves: LeaveCell frees the cell at once, while the object itself lives on until
 * a pop or flight ends, or is destroyed directly as in TakeBoxHit.
 */
#include "board/model/ElementActions.h"

#include <functional>

#include "board/model/BaseElement.h"
#include "board/model/BaseGrid.h"
#include "board/model/ParticleSystemHelper.h"
#include "board/model/PieceBoard.h"
#include "board/model/PieceTween.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "framework/PrefabSource.h"

namespace kestova::ElementActions {

PieceBoard* BoardOf(const BaseElement& element) {
    return PieceBoard::Of(element._Grid.get());
}

void LeaveCell(BaseElement& element) {
    BaseGrid* cell = element._Grid.get();
    if (!cell) return;
    // Marked busy before it is emptied, so there is no moment when the cell is both empty and
    // idle.
    cell->AppendAnimation(AnimationStyle::Bombing, 0.25f);
    // The cell may already hold another element, which must not be removed.
    if (cell->Element.get() == &element) cell->UpdateElement(nullptr, false);
    if (BoardServices* board = cell->BoardSprite.get()) board->GridElementMatched(*cell);
}

void PopAndDestroy(BaseElement& element, std::function<void()> done) {
    engine::GameObject* object = &element.gameObject();
    PieceMotion::Pop(*object, [object, done] {
        // Runs before the destruction, so the callback can still use the object.
        if (done) done();
        object->world().Destroy(*object);
    });
}

void GoalExit(BaseElement& element) {
    PieceBoard* board = BoardOf(element);
    GoalLogic* goals = board ? board->OverLogic() : nullptr;
    const std::string name = element.gameObject().name();
    engine::Vec3 position{};
    // No board, no goals and a goal that declines all end in the pop. On success LogicCollect has
    // already counted the piece, and UICollect waits for its arrival.
    if (!goals || !goals->LogicCollect(name, position)) {
        PopAndDestroy(element);
        return;
    }
    ParticleSystemHelper::ClearSpriteMaskInteraction(element.transform());
    element.UpdateLayer(380);
    engine::GameObject* object = &element.gameObject();
    engine::Handle<BoardServices> boardHandle(board);
    PieceMotion::FlyTo(*object, position, [object, boardHandle, name] {
        // The board may be gone by the time the flight ends; the piece is destroyed either way.
        if (BoardServices* b = boardHandle.get()) {
            if (GoalLogic* g = b->OverLogic()) g->UICollect(name);
        }
        object->world().Destroy(*object);
    });
}

void ReplaceLook(CandySprite& piece, engine::Handle<engine::GameObject>& child,
                 const std::string& lookTemplate) {
    if (engine::GameObject* old = child.get()) piece.world().Destroy(*old);
    // Cleared first, so the handle does not keep pointing at the destroyed look.
    child = {};
    engine::GameObject* look = PrefabSource::Create(lookTemplate, &piece.transform());
    if (!look) engine::LogError("No look \"" + lookTemplate + "\" for " + piece.gameObject().name());
    child = look;
    // Comes last so that the new child is also given the piece's drawing order.
    piece.UpdateLayer(piece.SortingOrder());
}

void EffectOnBoard(BaseElement& element, std::string_view effect) {
    if (PieceBoard* board = BoardOf(element))
        board->PlayEffect(effect, element.transform().position(), &board->transform(), 265, 0);
}

void EffectOnLevelScreen(BaseElement& element, std::string_view effect) {
    if (PieceBoard* board = BoardOf(element))
        board->PlayEffect(effect, element.transform().position(), board->LevelScreenTransform(), 265, 0);
}

void AppendScore(const BaseElement& element, int score) {
    if (BaseGrid* cell = element._Grid.get()) {
        if (BoardServices* board = cell->BoardSprite.get()) board->AppendScore(score);
    }
}

// With life 2 the hit leaves 1 and the look is redrawn; with life 1 it leaves 0 and the element
// goes. Score, effect and sound come first, while the element is still in its cell.
void TakeBoxHit(BaseElement& element, std::string_view effect, bool onLevelScreen, std::string_view sound) {
    // The base setter: the look follows below, once the life is known.
    element.CandySprite::SetLife(element.Life() - 1);
    AppendScore(element, 1);
    if (onLevelScreen) {
        EffectOnLevelScreen(element, effect);
    } else {
        EffectOnBoard(element, effect);
    }
    if (PieceBoard* board = BoardOf(element)) board->PlaySoundOnce(sound);
    if (element.Life() <= 0) {
        LeaveCell(element);
        // Has to precede the destruction, and like GoalExit it needs _Grid to be still set after
        // LeaveCell.
        Collect(element, element.gameObject().name());
        element.world().Destroy(element.gameObject());
    } else {
        element.SetLife(element.Life());
    }
}

// Without a cell, board or goal logic the count is silently dropped.
void Collect(const BaseElement& element, const std::string& name) {
    if (BaseGrid* cell = element._Grid.get()) {
        if (BoardServices* board = cell->BoardSprite.get()) {
            if (GoalLogic* goals = board->OverLogic()) goals->Collect(name);
        }
    }
}

}  // namespace kestova::ElementActions
