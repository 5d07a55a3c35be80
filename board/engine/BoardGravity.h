// Gravity of the board: refills from spawners, straight and diagonal falls, portals, landings and the settled
// test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/engine/GridTableFwd.h"

namespace kestova {

class BaseElement;
class BaseGrid;
class BoardSprite;

enum class DropStyle { Droping = 0, Waiting = 1, None = 2 };

class BoardGravity {
public:
    explicit BoardGravity(BoardSprite& board) : board_(board) {}

    // One sweep over the drop array, bottom row first.
    void UpdateDrop();
    // The gravity step of one cell.
    DropStyle UpdateDropGrid(int row, int col, const GridTable& grids, bool delay);
    // Moves the piece of `startGrid` into `endGrid`, after 0.05 s when `delay`.
    void DropGrid(BaseGrid& startGrid, BaseGrid& endGrid, bool delay);
    // Lets the piece a portal has just put into `grid` drop into place.
    void DropGrid(BaseGrid& grid);
    // The next piece of the creator cell's spawn table, made in its spawner.
    void CreatorGrid(BaseGrid& baseGrid);
    void CreatorCola(BaseGrid& baseGrid);
    // Collects a collectible standing on a collection cell; true when it did.
    bool CollectGrid(BaseGrid* baseGrid);
    // The window has come to rest; with `isMatching` also no match may be open.
    bool IsStepCompleted(bool isMatching);

private:
    // The empty cell each column offers below a cell, remembered for one sweep while nothing moves.
    struct EmptyBelowMemo {
        int cols = 0;
        std::vector<std::uint8_t> known;
        std::vector<BaseGrid*> value;
    };

    // No piece of the window moves, waits to move or is busy; with `isMatching` none matches either.
    bool CellsStill(const GridTable& window, bool isMatching);
    void Land(BaseGrid& cell, BaseElement& piece, bool sound);
    bool ColaDue() const;
    bool AnyPortal() const;
    BaseGrid* EmptyBelow(int row, int col, const GridTable& grids);

    BoardSprite& board_;
    EmptyBelowMemo* memo_ = nullptr;  // set during a sweep
    std::vector<size_t> matchKeys_;   // scratch of the settled test
};

}  // namespace kestova
