/*
 * Chooses a landing cell by narrowing the live window cells into nested lists and trying them from
 * most to least useful. RandomFlyGrid builds the lists and hands them to Random, which turns the
 * unfinished goals into one pool of candidates and draws from it. If that yields nothing,
 * obstacles and then looser lists are drawn from. The Cola goal also needs the path a collectible
 * would fall along, which GetOddsDrops walks with the help of HasDropInTop. No state is kept
 * between calls.
 */
#include "board/engine/BoosterTargeting.h"

#include <algorithm>
#include <string>

#include "board/engine/BoardSprite.h"
#include "board/engine/LevelRulesSeams.h"
#include "board/model/Bottle.h"
#include "board/model/Box.h"
#include "board/model/Bucket.h"
#include "board/model/Cheese.h"
#include "board/model/ColaMachine.h"
#include "board/model/Frame.h"
#include "board/model/Grids.h"
#include "board/model/LayeredExtras.h"
#include "board/model/Roadblock.h"
#include "board/model/SimpleExtras.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/NormalExtensions.h"

namespace kestova {

namespace {

using Cells = std::vector<BaseGrid*>;

bool Absorbs(const BaseElement& piece) {
    const auto extras = piece.LiveExtras();
    return std::any_of(extras.begin(), extras.end(), [](const BaseExtra* e) { return e->EatMatch(); });
}

bool IsCollectible(const BaseElement* piece) {
    return piece && piece->Family() == ElementFamily::Collectible;
}

bool NotExcluded(const BoardSprite& board, const BaseGrid& cell) {
    const auto& points = board.excludePoints;
    return std::find(points.begin(), points.end(), cell.Point) == points.end() && !cell.IsLocked();
}

// The piece is read without a null check, so IsBomb may hold only for a cell that has one. A
// single live multilayer extra is enough to make the bomb count as covered.
bool ExposedBomb(const BaseGrid& cell) {
    if (!cell.IsBomb()) return false;
    const auto extras = cell.Element->LiveExtras();
    return std::none_of(extras.begin(), extras.end(), [](const BaseExtra* e) { return e->IsMultilayer(); });
}

// True for a piece of another family than Plain, or a plain one whose extra eats the match. Empty
// cells and collectibles are ruled out first.
bool IsSpecial(const BaseGrid& cell) {
    const BaseElement* piece = cell.Element.get();
    if (!piece || IsCollectible(piece)) return false;
    return piece->Family() != ElementFamily::Plain || Absorbs(*piece);
}

bool CleanPlain(const BaseGrid& cell) {
    const BaseElement* piece = cell.Element.get();
    return piece && piece->Family() == ElementFamily::Plain && !Absorbs(*piece);
}

bool GrassTarget(const BaseGrid& cell) {
    if (cell.IsGrasslandGrid || !cell.IsGrasslandable()) return false;
    const BaseElement* piece = cell.Element.get();
    return !piece || (!IsCollectible(piece) && !Absorbs(*piece));
}

// The fallback when GrassTarget finds nothing: the piece no longer matters, so collectibles and
// absorbing pieces are accepted, but virtual cells are not.
bool ForcedGrassTarget(const BaseGrid& cell) {
    return !cell.IsGrasslandGrid && cell.IsGrasslandable() && !dynamic_cast<const VirtualGrid*>(&cell);
}

// A prefix test, so a goal named "Red" also accepts an object named "Red2".
bool NameStartsWith(const BaseGrid& cell, const std::string& prefix) {
    return cell.Element && cell.Element->gameObject().name().starts_with(prefix);
}

template <class Kind>
bool Holds(const BaseGrid& cell) {
    return cell.Element && dynamic_cast<const Kind*>(cell.Element.get());
}

template <class Pred>
Cells Where(const Cells& cells, Pred pred) {
    Cells out;
    for (BaseGrid* cell : cells) {
        if (pred(*cell)) out.push_back(cell);
    }
    return out;
}

void Append(Cells& into, const Cells& more) {
    into.insert(into.end(), more.begin(), more.end());
}

BaseGrid* Pick(const Cells& cells, engine::Random& random) {
    return NormalExtensions::RandomOne(cells, random).value_or(nullptr);
}

// Each call takes one step and recurses from the cell it reached. The cell is appended before the
// recursion checks `seen`, so a portal loop A to B to A yields B, A and then stops.
void OddsDrops(BoardSprite& board, BaseGrid& grid, Cells& out, Cells& seen) {
    // A portal chain that comes back to a cell already passed ends the walk.
    if (std::find(seen.begin(), seen.end(), &grid) != seen.end()) return;
    seen.push_back(&grid);
    for (Portal* portal : grid.GetExtras<Portal>()) {
        BaseGrid* exit = portal->_Grid.get();
        // A portal counts only if it takes collectibles and its exit cell still exists; the first
        // such portal wins and replaces the fall to the row below.
        if (!portal->IsCollectPortal || !exit) continue;
        out.push_back(exit);
        OddsDrops(board, *exit, out, seen);
        return;
    }
    const GridTable& window = *board.GetVisableGrids();
    const int r = grid.Point.row, c = grid.Point.col;
    BaseGrid* next = nullptr;
    // Falling straight down has priority. It needs a cell below and a current cell that can store
    // or pass pieces; otherwise the diagonals are tried.
    if (BaseGrid* below = window.At(r + 1, c); below && (grid.IsStorageable() || grid.IsThrough())) {
        next = below;
    } else {
        // Right is tried before left: from (3, 2) that is (4, 3), then (4, 1). A side cell fed
        // from above is skipped, because its own column would fill it.
        for (int dc : {1, -1}) {
            BaseGrid* side = window.At(r + 1, c + dc);
            if (side && !BoosterTargeting::HasDropInTop(board, r + 1, c + dc) && side->IsStorageable()) {
                next = side;
                break;
            }
        }
    }
    if (!next) return;
    out.push_back(next);
    OddsDrops(board, *next, out, seen);
}

}  // namespace

std::vector<BaseGrid*> BoosterTargeting::GetOddsDrops(BoardSprite& board, BaseGrid& grid) {
    Cells out, seen;
    OddsDrops(board, grid, out, seen);
    return out;
}

// Walks upwards starting with (row, col) itself. A missing cell, or one that neither passes nor
// stores pieces, cuts the column off.
bool BoosterTargeting::HasDropInTop(BoardSprite& board, int row, int col) {
    const GridTable& window = *board.GetVisableGrids();
    for (int r = row; r >= 0; --r) {
        BaseGrid* cell = window.At(r, col);
        if (!cell) return false;
        // Tested before the blocking check, so a spawner or portal exit counts even if it could
        // not hold or pass a piece itself.
        if (cell->IsPortalOut || cell->IsCreator()) return true;
        if (!cell->IsThrough() && !cell->IsStorageable()) return false;
    }
    return false;
}

BaseGrid* BoosterTargeting::Random(BoardSprite& board, const std::vector<BaseGrid*>& baseGrids,
                                   bool isGrasslandGrid) {
    LevelRulesSeams* rules = RulesSeamsOf(board);
    auto inBase = [&](const BaseGrid* cell) {
        return std::find(baseGrids.begin(), baseGrids.end(), cell) != baseGrids.end();
    };
    // All goals share this list and a cell may enter it more than once, which raises its chance in
    // the final draw.
    Cells candidates;
    for (const ElementConfig& goal : board.Level().targets) {
        const std::string& name = goal.prefabName;
        // Without level rules no goal counts, the pool stays empty and the caller falls back to
        // its other lists.
        if (!rules || !rules->HasTarget(name)) continue;
        if (name == "Cola") {
            Cells kept;
            for (BaseGrid* cell : board.GetVisableGrids2()) {
                if (!cell->IsAlive() || !IsCollectible(cell->Element.get())) continue;
                // Cells under a collectible qualify if they hold an unlocked piece that is not
                // itself collectible. A cell below two collectibles is kept twice.
                for (BaseGrid* below : GetOddsDrops(board, *cell)) {
                    if (inBase(below) && below->Element && !IsCollectible(below->Element.get()) &&
                        !below->IsLocked())
                        kept.push_back(below);
                }
            }
            Cells special = Where(kept, IsSpecial);
            // Special pieces displace the ordinary ones on the path; only when there are none does
            // the whole path compete.
            Append(candidates, special.empty() ? kept : special);
            Append(candidates, Where(baseGrids, Holds<ColaMachine>));
        } else if (name == "Grassland") {
            // Grass is a goal only for a piece that starts from a grassland cell.
            if (!isGrasslandGrid) continue;
            Cells grass = Where(baseGrids, GrassTarget);
            Append(candidates, grass.empty() ? Where(baseGrids, ForcedGrassTarget) : grass);
        } else if (name == "HotDog") {
            Append(candidates, Where(baseGrids, [](const BaseGrid& cell) {
                       return dynamic_cast<const VirtualGrid*>(&cell) != nullptr;
                   }));
        } else if (name == "Frame") {
            Cells frames;
            for (Frame* frame : board.world().FindAll<Frame>()) {
                for (BaseGrid* cell : frame->GetGrids()) {
                    if (!cell->IsLocked()) frames.push_back(cell);
                }
            }
            Append(candidates,
                   frames.empty()
                       ? Where(baseGrids, [](const BaseGrid& cell) { return cell.HasExtra<Glass>(); })
                       : frames);
        } else if (name == "Roadblock") {
            Append(candidates, Where(baseGrids, Holds<Roadblock>));
        } else if (name == "Cheese") {
            Append(candidates, Where(baseGrids, Holds<Cheese>));
        } else if (name == "Box") {
            Append(candidates, Where(baseGrids, Holds<Box>));
        } else if (name == "Bottle") {
            Append(candidates, Where(baseGrids, Holds<Bottle>));
        } else if (name == "Jelly") {
            Append(candidates, Where(baseGrids, [](const BaseGrid& cell) { return cell.HasExtra<Jelly>(); }));
        } else {
            // Plain pieces without an absorbing extra come first; other pieces of that name are
            // taken only if there are none.
            Cells named = Where(baseGrids, [&](const BaseGrid& cell) {
                return CleanPlain(cell) && NameStartsWith(cell, name);
            });
            if (named.empty())
                named = Where(baseGrids, [&](const BaseGrid& cell) { return NameStartsWith(cell, name); });
            Append(candidates, named);
            // Checks the whole pool, not just this goal's share: if an earlier goal already added
            // a cell, buckets are left out.
            if (name == "Droplets" && candidates.empty()) Append(candidates, Where(baseGrids, Holds<Bucket>));
        }
    }
    return Pick(candidates, board.world().random());
}

BaseGrid* BoosterTargeting::RandomFlyGrid(BoardSprite& board, BaseGrid& flyGrid) {
    Cells all;
    for (BaseGrid* cell : board.GetVisableGrids2()) {
        if (cell->IsAlive()) all.push_back(cell);
    }
    // The lists nest, c within b within a within all, so each later fallback gives up one more
    // condition.
    Cells a = Where(all, [&](const BaseGrid& cell) { return &cell != &flyGrid && NotExcluded(board, cell); });
    Cells b = Where(a, [](const BaseGrid& cell) { return !cell.IsAnimation() && !ExposedBomb(cell); });
    Cells c = Where(b, [](const BaseGrid& cell) { return !cell.IsEmpty(); });
    engine::Random& random = board.world().random();
    // Occupied cells go first. The second call differs only by the empty cells in b, which can
    // still serve a goal such as Grassland.
    if (BaseGrid* cell = Random(board, c, flyGrid.IsGrasslandGrid)) return cell;
    if (BaseGrid* cell = Random(board, b, flyGrid.IsGrasslandGrid)) return cell;
    if (BaseGrid* cell = Pick(Where(b, [&](const BaseGrid& g) { return board.IsObstacle(g); }), random))
        return cell;
    if (BaseGrid* cell = Pick(c, random)) return cell;
    if (BaseGrid* cell = Pick(a, random)) return cell;
    // The last resort ignores exclusions and locks and may return flyGrid itself; the result is
    // null only if no window cell is alive.
    return Pick(all, random);
}

}  // namespace kestova
