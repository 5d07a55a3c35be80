// Gravity of the board: refills from spawners, straight and diagonal falls, portals, landings and the settled
// test.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "board/engine/GridTableFwd.h"
#include "framework/Point.h"

namespace kestova {

class BaseElement;
class BaseGrid;
class BoardSprite;

enum class DropStyle { Droping = 0, Waiting = 1, None = 2 };

// Buffers of the gravity sweep and the settled test, kept on the board so that a frame allocates none.
struct GravityBuffers {
    // Which cells were empty, one row per table row plus a row of none below, shifted by one column.
    std::vector<char> empty;
    std::vector<char> rowEmpty;
    // The column walk below each cell; an answer is known while its stamp is the current one.
    std::vector<std::uint32_t> known;
    std::vector<BaseGrid*> below;
    // Whether each empty cell below was busy, by the same stamps: the pieces on three sides above ask it.
    std::vector<std::uint32_t> busyKnown;
    std::vector<char> busyBelow;
    std::uint32_t stamp = 0;
    // While a sweep of a board without portals runs: whether a piece can still come down into each cell,
    // as asked by the diagonal slides, by the same stamps; two answers a cell, within a column and across.
    const GridTable* feedsTable = nullptr;
    mutable std::vector<std::uint32_t> feedsKnown;
    mutable std::vector<char> feeds;
    std::vector<std::size_t> matchKeys;
    // One detection's settled answers by cell, -1 while unasked: the shapes of a same-colour area share
    // most of their cells.
    std::vector<signed char> stays;
    // The settled test's row below the one it scans, as `empty` is for the sweep.
    std::vector<char> stillUnder;
    // The cell the settled test last found busy, asked first next time; none when it found none.
    Point busy{-1, -1};
};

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
    // No piece of the window moves, waits to move or is busy; with `isMatching` none matches either.
    bool CellsStill(const GridTable& window, bool isMatching);
    void Land(BaseGrid& cell, BaseElement& piece, bool sound);
    bool ColaDue() const;
    // Within a sweep, settles whether its first spawn is a cola before the board first changes.
    void AskColaBeforeChange();
    bool AnyPortal() const;
    BaseGrid* EmptyBelow(int row, int col, const GridTable& grids);
    // Which cells of one row are empty, into the sweep's buffers; nothing off the table.
    void ReadEmpties(const GridTable& g, int row);

    BoardSprite& board_;
    GravityBuffers* sweep_ = nullptr;  // set during a sweep, when the column walks are remembered
    int sweepCols_ = 0;
    bool colaAsked_ = false;
    bool cola_ = false;
};

}  // namespace kestova
