/*
 * Answers whether a piece can fall straight down, slide aslant or stay, by reading a table in
 * which row + 1 lies below row. Straight falls come before slides, so the slide rules first ask,
 * through HasElementOrDropIn, whether the target will be filled from above or by a portal. That
 * question climbs columns, diagonals and portals, and during a BoardGravity sweep its answers are
 * kept in gravityBuffers. They hold for one stamp, so a move within a sweep must start a new stamp
 * before the rules are asked again.
 */
#include <algorithm>

#include "board/engine/BoardSprite.h"
#include "board/model/RattanFlower.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"

namespace kestova {
namespace {

// A cell that does not exist carries no wall.
bool Walled(const GridTable& g, int row, int col, LockDirection side) {
    BaseGrid* cell = g.At(row, col);
    return cell && cell->IsDirectionLock(side);
}

}  // namespace

// A missing cell is neither full nor empty: this and IsExistAndEmpty both answer false for it. The
// exact opposite of this test is IsNoExistOrEmpty.
bool BoardSprite::IsExistAndNoEmpty(int row, int col, const GridTable& g) const {
    BaseGrid* cell = g.At(row, col);
    return cell && !cell->IsEmpty();
}

bool BoardSprite::IsExistAndEmpty(int row, int col, const GridTable& g) const {
    BaseGrid* cell = g.At(row, col);
    return cell && cell->IsEmpty();
}

bool BoardSprite::IsNoExistOrEmpty(int row, int col, const GridTable& g) const {
    BaseGrid* cell = g.At(row, col);
    return !cell || cell->IsEmpty();
}

bool BoardSprite::IsCreator(int row, int col, const GridTable& g) const {
    BaseGrid* cell = g.At(row, col);
    return cell && cell->IsCreator();
}

bool BoardSprite::IsDownLock(int row, int col, const GridTable& g) const {
    return Walled(g, row, col, LockDirection::Down);
}

bool BoardSprite::IsGridCheese(int row, int col, const GridTable& g) const {
    BaseGrid* cell = g.At(row, col);
    return cell && cell->Element && cell->Element->Family() == ElementFamily::Cheese;
}

bool BoardSprite::IsExistDropable(int row, int col, const GridTable& g) const {
    BaseGrid* cell = g.At(row, col);
    return cell && cell->IsDropable();
}

// Looks at the live objects under each cell, not at Element as HoldsPieces does, so a piece its
// cell has already let go still counts while it is alive and parented there.
bool BoardSprite::IsEmpty() const {
    for (BaseGrid* cell : grids.ToList()) {
        for (engine::Transform* child : cell->transform().children()) {
            const engine::GameObject& object = child->gameObject();
            if (object.IsAlive() &&
                (object.GetComponent<BaseElement>() || object.GetComponent<BaseExtra>())) {
                return false;
            }
        }
    }
    return true;
}

bool BoardSprite::HoldsPieces() const {
    for (BaseGrid* cell : grids.ToList()) {
        if (cell->Element || !cell->LiveExtras().empty()) return true;
    }
    return false;
}

bool BoardSprite::IsUnderVine(const BaseGrid& cell) const {
    for (const auto& vine : RattanFlowers) {
        if (vine && vine->Covers(cell)) return true;
    }
    return false;
}

void BoardSprite::RemoveRattanFlower(RattanFlower& rattanFlower) {
    std::erase_if(RattanFlowers,
                  [&](const engine::Handle<RattanFlower>& v) { return v.get() == &rattanFlower; });
    // BoardGravity skips a quiet sweep by the world's count of changes, so a vine leaving the list
    // has to be reported to the world.
    world().NoteChange();
}

// Gives the row where a straight fall lands, or -1. Through cells are passed, not landed on, and
// each must itself be empty, idle and without a wall above it. From row 2, with empty through
// cells at 3 and 4 and an empty storageable cell at 5, r goes 2, 3, 4 and the answer is 5.
int BoardSprite::FindDropIndex(int row, int col, const GridTable& g) const {
    int r = row;
    while (true) {
        const int n = r + 1;
        BaseGrid* next = g.At(n, col);
        if (!next || !next->IsEmpty() || IsDownLock(r, col, g) || next->IsAnimation()) return -1;
        if (next->IsThrough()) {
            r = n;
            continue;
        }
        return next->IsStorageable() ? n : -1;
    }
}

BaseGrid* BoardSprite::IsHasEmptyGridInDown(int row, int col, const GridTable& g) const {
    // Only an empty cell can answer, and a landing mostly has none below it: that is read first, without
    // the rule questions the walk asks of each cell.
    bool anyEmpty = false;
    for (int r = row; const BaseGrid* cell = g.At(r, col); ++r) {
        if (cell->IsEmpty()) {
            anyEmpty = true;
            break;
        }
    }
    if (!anyEmpty) return nullptr;
    for (int r = row; BaseGrid* cell = g.At(r, col); ++r) {
        // The wall is read before emptiness, so an empty cell with a wall beneath it ends the walk
        // with null. BoardGravity::EmptyBelow makes the same walk with kept answers; the two must
        // keep the same order of tests.
        if (cell->IsDirectionLock(LockDirection::Down)) return nullptr;
        if (!cell->IsThrough()) {
            if (!cell->IsDropable()) return nullptr;
            if (cell->IsEmpty()) return cell;
        }
    }
    return nullptr;
}

bool BoardSprite::IsDownEnable(int row, int col, const GridTable& g) const {
    BaseGrid* below = g.At(row + 1, col);
    if (!g.At(row, col) || !below || !below->IsEmpty()) return false;
    if (IsDownLock(row, col, g) || below->IsCreator()) return false;
    // A piece cannot stop in a through cell, so an empty one below is a way down only if the
    // column under it has a cell to land in.
    if (below->IsThrough()) return IsHasEmptyGridInDown(row + 1, col, g) != nullptr;
    return below->IsStorageable();
}

bool BoardSprite::IsRightDownEnable(int row, int col, const GridTable& g) const {
    if (!g.At(row, col)) return false;
    BaseGrid* target = g.At(row + 1, col + 1);
    if (!target || !target->IsEmpty() || target->IsCreator() || !target->IsStorageable()) return false;
    if (HasDropByPortal(row + 1, col + 1, g)) return false;
    // The piece above the target mostly feeds it, and within a sweep that answer is kept: it is asked
    // before the walls, which every slide would ask again.
    BaseGrid* feeder = g.At(row, col + 1);
    const bool feeds = feeder && feeder->IsDropable() && !feeder->IsDirectionLock(LockDirection::Down) &&
                       HasElementOrDropIn(row, col + 1, g, false);
    if (feeds) return false;
    if (IsRightDownLock(row, col, g)) return false;
    return IsExistAndNoEmpty(row, col, g);
}

bool BoardSprite::IsLeftDownEnable(int row, int col, const GridTable& g) const {
    if (!g.At(row, col)) return false;
    BaseGrid* target = g.At(row + 1, col - 1);
    if (!target || !target->IsEmpty() || target->IsCreator() || !target->IsStorageable()) return false;
    if (HasDropByPortal(row + 1, col - 1, g)) return false;
    // The piece above the target mostly feeds it, and within a sweep that answer is kept: it is asked
    // before the walls, which every slide would ask again.
    BaseGrid* feeder = g.At(row, col - 1);
    const bool feeds = feeder && feeder->IsDropable() && !feeder->IsDirectionLock(LockDirection::Down) &&
                       HasElementOrDropIn(row, col - 1, g, false);
    if (feeds) return false;
    if (IsLeftDownLock(row, col, g)) return false;
    if (!IsExistAndNoEmpty(row, col, g)) return false;
    // A piece on the other side of the target moves first.
    BaseGrid* rival = g.At(row, col - 2);
    // The rival at (row, col - 2) would slide right into the same target. IsRightDownEnable has no
    // such test, so the left piece has precedence: for a piece at (3, 5) the target is (4, 4) and
    // the rival (3, 3).
    if (rival && rival->IsObliqueDrop() && rival->IsDropable() && !IsRightDownLock(row, col - 2, g) &&
        HasElementOrDropIn(row, col - 2, g, false)) {
        return IsGridCheese(row + 1, col - 2, g) && IsGridCheese(row, col - 1, g);
    }
    return true;
}

// A slide can round the corner by the cell beside or by the cell below, and is shut when each way
// has a wall. Beside means right(row, col) or down(row, col + 1); below means down(row, col) or
// right(row + 1, col). The four pairs tested are one wall from each way, so a single wall shuts
// nothing. Cheese in both side cells shuts it too.
bool BoardSprite::IsRightDownLock(int row, int col, const GridTable& g) const {
    auto down = [&](int r, int c) { return Walled(g, r, c, LockDirection::Down); };
    auto right = [&](int r, int c) { return Walled(g, r, c, LockDirection::Right); };
    if (down(row, col) && right(row, col)) return true;
    if (down(row, col + 1) && right(row + 1, col)) return true;
    if ((down(row, col + 1) && down(row, col)) || (right(row, col) && right(row + 1, col))) return true;
    return IsGridCheese(row + 1, col, g) && IsGridCheese(row, col + 1, g);
}

// The same four pairs mirrored. The wall between a cell and its left neighbour is read as the
// neighbour's right side, hence col - 1 in the right tests.
bool BoardSprite::IsLeftDownLock(int row, int col, const GridTable& g) const {
    auto down = [&](int r, int c) { return Walled(g, r, c, LockDirection::Down); };
    auto right = [&](int r, int c) { return Walled(g, r, c, LockDirection::Right); };
    if (right(row, col - 1) && down(row, col)) return true;
    if (down(row, col - 1) && right(row + 1, col - 1)) return true;
    if ((right(row, col - 1) && right(row + 1, col - 1)) || (down(row, col - 1) && down(row, col)))
        return true;
    return IsGridCheese(row + 1, col, g) && IsGridCheese(row, col - 1, g);
}

bool BoardSprite::HasElementOrDropIn(int row, int col, const GridTable& g, bool isThrough) const {
    std::vector<Point> portalsSeen;
    return HasElementOrDropIn(row, col, g, isThrough, portalsSeen);
}

bool BoardSprite::HasElementOrDropIn(int row, int col, const GridTable& g, bool isThrough,
                                     std::vector<Point>& portalsSeen) const {
    // Within a sweep the cells hold still between moves, and the walk up branches at every slide.
    const GravityBuffers& sweep = gravityBuffers;
    // Only the sweep's own table has kept answers, and a cell outside it has no slot in the
    // buffers. With portals on the board feedsTable is null, so each question is walked afresh.
    if (sweep.feedsTable != &g || !g.Contains(row, col))
        return FeedsFromAbove(row, col, g, isThrough, portalsSeen);
    // Two slots for each cell, as isThrough can change the answer: with 9 columns, cell (2, 3) has
    // slot 42 for false and 43 for true.
    const std::size_t at =
        2 * (std::size_t(row) * std::size_t(g.cols()) + std::size_t(col)) + (isThrough ? 1 : 0);
    if (sweep.feedsKnown[at] != sweep.stamp) {
        const bool answer = FeedsFromAbove(row, col, g, isThrough, portalsSeen);
        sweep.feedsKnown[at] = sweep.stamp;
        sweep.feeds[at] = answer;
    }
    return sweep.feeds[at];
}

bool BoardSprite::FeedsFromAbove(int row, int col, const GridTable& g, bool isThrough,
                                 std::vector<Point>& portalsSeen) const {
    BaseGrid* cell = g.At(row, col);
    if (cell && !cell->IsEmpty() && cell->IsDropable()) return true;
    if (cell && cell->IsCreator()) return true;
    auto feedsFromAbove = [&](int r, int c) {
        BaseGrid* above = g.At(r, c);
        return above && above->IsDropable() && !above->IsDirectionLock(LockDirection::Down);
    };
    if (cell && cell->IsThrough()) {
        // A through cell is filled only from straight above. The flag keeps the cell above from
        // counting its own diagonals; further up it is false again and slides count.
        if (feedsFromAbove(row - 1, col)) return HasElementOrDropIn(row - 1, col, g, true, portalsSeen);
        return false;
    }
    if (cell) {
        Portal* portal = cell->GetExtra<Portal>();
        BaseGrid* partner = portal ? portal->_Grid.get() : nullptr;
        // The partner must be the very cell this table holds at its Point. If it lies outside the
        // table or cannot drop, the portal is passed over and the cells above are asked instead.
        if (portal && !portal->IsCollectPortal && partner &&
            g.At(partner->Point.row, partner->Point.col) == partner && partner->IsDropable()) {
            // Portals that lead into each other in a loop supply nothing the second time round.
            if (std::find(portalsSeen.begin(), portalsSeen.end(), cell->Point) != portalsSeen.end())
                return false;
            // If exit (1, 1) is fed from (6, 1), and the empty column above that leads back up to
            // (1, 1), the second visit finds the point here and ends the walk.
            portalsSeen.push_back(cell->Point);
            return HasElementOrDropIn(partner->Point.row, partner->Point.col, g, false, portalsSeen);
        }
    }
    if (row < 0) return false;
    if (feedsFromAbove(row - 1, col) && HasElementOrDropIn(row - 1, col, g, false, portalsSeen)) return true;
    if (isThrough) return false;
    BaseGrid* upLeft = g.At(row - 1, col - 1);
    // The upper left cell reaches this one by sliding right, so the right-down walls are asked
    // from its position; the upper right one below is the mirror case.
    if (upLeft && upLeft->IsObliqueDrop() && upLeft->IsDropable() && !IsRightDownLock(row - 1, col - 1, g) &&
        HasElementOrDropIn(row - 1, col - 1, g, false, portalsSeen)) {
        return true;
    }
    BaseGrid* upRight = g.At(row - 1, col + 1);
    if (upRight && upRight->IsObliqueDrop() && upRight->IsDropable() &&
        !IsLeftDownLock(row - 1, col + 1, g)) {
        return HasElementOrDropIn(row - 1, col + 1, g, false, portalsSeen);
    }
    return false;
}

bool BoardSprite::HasDropByPortal(int row, int col, const GridTable& g) const {
    BaseGrid* cell = g.At(row, col);
    if (!cell || !cell->IsPortalOut) return false;
    Portal* portal = cell->GetExtra<Portal>();
    if (!portal || portal->IsCollectPortal) return false;
    BaseGrid* entry = portal->_Grid.get();
    if (!entry || g.At(entry->Point.row, entry->Point.col) != entry || !entry->IsDropable()) return false;
    // The cell's own point goes in first, so a loop that leads back to this exit does not count as
    // supply.
    std::vector<Point> portalsSeen{cell->Point};
    return HasElementOrDropIn(entry->Point.row, entry->Point.col, g, false, portalsSeen);
}

// A missing or empty cell counts as staying, and portal entrances are not looked at. CellsStill
// therefore tests spawn cells and open portals itself before asking here.
bool BoardSprite::IsStay(int row, int col, const GridTable& g) const {
    BaseGrid* cell = g.At(row, col);
    if (!cell || cell->IsEmpty()) return true;
    // Every way down needs an empty cell below; most cells of a board at rest have none.
    if (!HasEmptyBelow(row, col, g)) return true;
    if (!cell->IsDropable()) return true;
    return !IsDownEnable(row, col, g) && !IsRightDownEnable(row, col, g) && !IsLeftDownEnable(row, col, g);
}

bool BoardSprite::HasEmptyBelow(int row, int col, const GridTable& g) const {
    // Asked of every cell by the settled test: one row, clipped to the table once.
    const int below = row + 1;
    if (below < 0 || below >= g.rows()) return false;
    const engine::Handle<BaseGrid>* slots = g.RowSlots(below);
    // The slots are read directly, so this clipping is what keeps the loop in the row: with 9
    // columns, column 0 reads 0 to 1 and column 8 reads 7 to 8.
    const int last = std::min(col + 1, g.cols() - 1);
    for (int c = std::max(col - 1, 0); c <= last; ++c) {
        const BaseGrid* cell = slots[c].get();
        if (cell && cell->IsEmpty()) return true;
    }
    return false;
}

// Answers for whatever cell the table holds at the grid's Point, so the grid should belong to that
// table.
bool BoardSprite::IsStay(const BaseGrid& grid, const GridTable& g) const {
    return IsStay(grid.Point.row, grid.Point.col, g);
}

}  // namespace kestova
