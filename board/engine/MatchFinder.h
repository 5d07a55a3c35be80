// Finds the match shapes around a cell, picks the best one of a same-colour area and forms its special piece.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "board/engine/GridTableFwd.h"
#include "board/model/MatchPoint.h"

namespace kestova {

class BaseGrid;
class BoardSprite;

class MatchFinder {
public:
    // The special piece a shape forms, if any.
    struct Forming {
        std::string prefab;  // "" for a plain match
        bool scaleIn = true;
    };

    explicit MatchFinder(BoardSprite& board) : board_(board) {}

    // The shape around [row, col]; an empty shape when nothing matches there.
    MatchPoint CheckDetection(int row, int col, const GridTable& grids, bool isStay) const;
    // The same shape, the kind keys read from `keys` as ReadKindKeys left them for `grids`: for a pass
    // that asks many cells of a board that does not change meanwhile. [row, col] must lie on the table.
    MatchPoint CheckDetection(int row, int col, const GridTable& grids, bool isStay,
                              const std::vector<size_t>& keys) const;
    // Whether that shape would match, without building it: the settled test asks this of every cell.
    bool HasMatch(int row, int col, const GridTable& grids, bool isStay) const;
    // Whether the piece at [row, col] has, by kind alone, two neighbours in a line or three filling a
    // square with it: what any match shape around it needs. False settles most trial swaps cheaply.
    // Read from kind keys: `keys` as ReadKindKeys leaves them for a table `cols` wide.
    static bool MayMatch(const std::vector<size_t>& keys, int cols, int row, int col);
    // The kind keys of the table's cells (0 without a piece) with two rings of zeros round the table, so
    // that a trial swap can exchange two keys instead of two pieces.
    static void ReadKindKeys(const GridTable& grids, std::vector<size_t>& keys);
    // The key of [row, col] among keys read so.
    static size_t& KindKeyAt(std::vector<size_t>& keys, int cols, int row, int col) {
        return keys[std::size_t((row + kKeyRing) * (cols + 2 * kKeyRing) + col + kKeyRing)];
    }
    // Whether HasMatch, not asking IsStay, holds for any cell with a piece. `keys` is scratch the caller
    // keeps between calls.
    bool AnyMatch(const GridTable& grids, std::vector<size_t>& keys) const;
    // Appends every window cell of the same colour connected to `grid`, `grid` first.
    void FillSameGrid(BaseGrid& grid, std::vector<BaseGrid*>& grids) const;
    // Detects from one cell and clears the best shape of its same-colour area.
    void UpdateDetection(BaseGrid* grid, bool isStay);
    // Forms and clears one shape.
    void UpdateDetection(const MatchPoint* result);
    // The cell a special piece forms on.
    BaseGrid* FindMainGrid(BaseGrid& grid, const std::vector<BaseGrid*>& grids) const;
    // The given clip, or the next clearing combo clip when `fileName` is empty.
    void PlayDetectionSound(const std::string& fileName);

    static Forming FormingOf(const MatchPoint& result);

private:
    // Rings of zero keys round a table of kind keys: a zero never equals a piece's key, so reads up to
    // two cells off the table need no bounds checks.
    static constexpr int kKeyRing = 2;

    // Fills `shape` from the neighbours flagged in `sameKind` (bits (dr + 1) * 3 + dc + 1), those on the
    // table whose key is `kind`, the main cell's.
    void JoinShape(MatchPoint& shape, int row, int col, BaseGrid& main, size_t kind, unsigned sameKind,
                   const GridTable& grids, bool isStay) const;

    // The settled test of a cell on the table; while a detection weighs its area's shapes, each cell is
    // asked once, the board holding still meanwhile.
    bool Stays(int row, int col, const GridTable& grids) const;

    BoardSprite& board_;
    std::vector<signed char>* stays_ = nullptr;  // the answers so far, for `staysTable_`
    const GridTable* staysTable_ = nullptr;
};

}  // namespace kestova
