// What the board asks of its level screen and of the board parts still to come (rules, matching, gravity).
#pragma once

#include <string>
#include <string_view>

#include "board/engine/GridTableFwd.h"
#include "board/model/MatchPoint.h"
#include "engine/core/Math.h"

namespace engine {
class AudioSource;
class PointerHandler;
class Transform;
}  // namespace engine

namespace kestova {

class BaseGrid;
class BoardSprite;
class GoalLogic;

class BoardSeams {
public:
    virtual ~BoardSeams() = default;

    // The level screen: the goal counters, and the surface whose pointer events move the pieces.
    virtual GoalLogic* OverLogic() { return nullptr; }
    virtual engine::PointerHandler* BoardSpriteHandler() { return nullptr; }

    // The build event's token budget for a level of this difficulty, and whether the event runs.
    struct BuildActivityOdds {
        int total = 0;
        float random = 0;
        bool running = false;
    };
    virtual BuildActivityOdds BuildActivity(const std::string& hard) {
        (void)hard;
        return {};
    }

    // One build-event token matched at a world position; without a level screen it counts for nothing.
    virtual void CollectBuildActivity(engine::Vec3 position) { (void)position; }

    // Level rules.
    virtual bool IsStepable() { return true; }
    virtual void UseStep() {}
    virtual void UpdateUI() {}

    // Matching and clearing. The default finds nothing and clears nothing. A shape joins only pieces of
    // the main piece's kind: the hint search relies on it to pass over cells no shape can form on.
    virtual MatchPoint CheckDetection(BoardSprite& board, BaseGrid& cell, const GridTable& grids,
                                      bool isStay);
    virtual void UpdateDetection(BoardSprite& board, BaseGrid& cell, bool isStay) {
        (void)board, (void)cell, (void)isStay;
    }
    virtual void UpdateDetection(BoardSprite& board, const MatchPoint& match) { (void)board, (void)match; }
    // Clears one cell as a booster does; true when something there absorbed the hit.
    virtual bool ClearGrid2(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell) {
        (void)board, (void)step_identifier, (void)cell;
        return false;
    }

    // Gravity and the settled test. The default board is settled when no window cell is busy and no
    // effect object exists.
    virtual void UpdateDrop(BoardSprite& board) { (void)board; }
    virtual bool IsStepCompleted(BoardSprite& board, bool withMatches);
    virtual void CollectGrid(BoardSprite& board, BaseGrid& cell) { (void)board, (void)cell; }

    // Cheese.
    virtual void UpdateCheese(BoardSprite& board) { (void)board; }
    virtual void StartCheese(BoardSprite& board) { (void)board; }
    virtual void CreatorCheese(BoardSprite& board) { (void)board; }

    // The no-move shuffle and its check after a page change.
    virtual void StartShuffle(BoardSprite& board) { (void)board; }
    virtual void UpdateShuffle(BoardSprite& board) { (void)board; }

    // The idle-hint timer.
    virtual void StartSubscriptionHint(BoardSprite& board) { (void)board; }
    virtual void StopSubscriptionHint(BoardSprite& board) { (void)board; }

    // Special-piece effects: one fired piece, or a swapped pair. Without effects a fired piece just leaves.
    virtual void CreateBooster(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell);
    virtual void CreateBooster(BoardSprite& board, BaseGrid& grid1, BaseGrid& grid2) {
        (void)board, (void)grid1, (void)grid2;
    }
    // The grass sweep of a broken grass box along its row and/or column.
    virtual void GrasslanBox(BoardSprite& board, const std::string& step_identifier, BaseGrid& cell,
                             bool isHorizontal, bool isVertical) {
        (void)board, (void)step_identifier, (void)cell, (void)isHorizontal, (void)isVertical;
    }
    // Whether any special-piece effect object exists in the scene.
    virtual bool HasBoosterEffects(BoardSprite& board) {
        (void)board;
        return false;
    }

    // Sounds and particle effects; a headless board plays nothing.
    virtual void PlaySound(std::string_view clip) { (void)clip; }
    // A sound looping for `loopCount` clip lengths unless its source is stopped first; none when nothing
    // plays.
    virtual engine::AudioSource* PlayLoop(std::string_view clip, int loopCount) {
        (void)clip, (void)loopCount;
        return nullptr;
    }
    virtual void PlayEffect(std::string_view prefab, engine::Transform& parent, int sortingOrder,
                            float lifetime) {
        (void)prefab, (void)parent, (void)sortingOrder, (void)lifetime;
    }
};

}  // namespace kestova
