// Clears matched cells: hits pieces, overlays and neighbours, sends goal pieces flying and forms special pieces.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace kestova {

class BaseElement;
class BaseGrid;
class BoardSprite;

class BoardClearer {
public:
    explicit BoardClearer(BoardSprite& board) : board_(board) {}

    // One clearing pass over a shape's cells under a new step identifier; `prefab` is the special piece
    // that forms on `mainGrid`, "" for a plain match.
    void DestoryGrids(std::vector<BaseGrid*> grids, BaseGrid& mainGrid, const std::string& prefab, bool scaleIn);
    // Clears one cell for a booster pass; true when something absorbed the hit before the cell's overlays,
    // else whether one of those did.
    bool ClearGrid(const std::string& step_identifier, BaseGrid& grid);
    // The same, but a removed piece that no goal wants goes at once instead of popping.
    bool ClearGrid2(const std::string& step_identifier, BaseGrid& grid);
    // Draws the piece above the board for `duration` seconds.
    void TopElementDuration(BaseElement& element, float duration);

    // Effects may be missing from the content; a missing one is logged and the pass goes on.
    void PlayEffect(const std::string& prefab, BaseElement& on, float lifetime);

    // A removed piece flies to its goal counter after `wait`; the goal hears of it when it arrives.
    static void FlyToGoal(BoardSprite& board, BaseElement& piece, engine::Vec3 goal, float wait);
    // A removed piece no goal wants pops (1, 1.2, then `end`) and is destroyed.
    static void PopAndDestroy(BaseElement& piece, float end);

private:
    bool ClearOne(const std::string& step_identifier, BaseGrid& grid, bool popNoGoal);

    BoardSprite& board_;
};

}  // namespace kestova
