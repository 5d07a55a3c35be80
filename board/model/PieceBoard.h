// What the board's pieces ask of the board controller beyond what cells and overlays need.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "board/model/BoardServices.h"

namespace kestova {

class BaseElement;
class BaseGrid;

// The board controller derives from this; pieces find it through their cell's board. Defaults are
// what a headless board without booster effects does.
class PieceBoard : public BoardServices {
public:
    // The cells of the current page window, in window order.
    virtual std::vector<BaseGrid*> GetVisableGrids2() = 0;
    // The window cell at a board point, or none.
    virtual BaseGrid* GetVisableGrid(int row, int col) = 0;
    // Clears one cell as a booster does; true when something there absorbed the hit.
    virtual bool ClearGrid2(const std::string& step_identifier, BaseGrid& cell) = 0;
    // Lifts the element above the board for `duration` seconds.
    virtual void TopElementDuration(BaseElement& element, float duration) { (void)element, (void)duration; }
    // True while no cheese has been hit during the current move.
    bool Cheesing = true;

    // The effect of the special piece on the cell; removes the piece, destroying it, and scores 1.
    virtual void CreateBooster(const std::string& step_identifier, BaseGrid& cell);
    // Grasses the cells along the column (vertical) and the row (horizontal) of the cell.
    virtual void GrasslanBox(const std::string& step_identifier, BaseGrid& cell, bool isHorizontal,
                             bool isVertical) {
        (void)step_identifier, (void)cell, (void)isHorizontal, (void)isVertical;
    }
    // A sound that is not started again while the same clip still plays.
    virtual void PlaySoundOnce(std::string_view clip) { PlaySound(clip); }
    // Where effects "under the level screen" go; the board itself when there is no screen.
    virtual engine::Transform* LevelScreenTransform() { return &transform(); }

    // The board of a cell, when it is a piece board; none (and a logged error) otherwise.
    static PieceBoard* Of(const BaseGrid* cell);
};

}  // namespace kestova
