#include "board/engine/MatchFinder.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <utility>

#include "board/engine/BoardClearer.h"
#include "board/engine/BoardSprite.h"
#include "engine/core/World.h"
#include "framework/NormalExtensions.h"

namespace kestova {
namespace {

// The kind key of a cell's piece; 0 without one, and then nothing joins it.
inline size_t KeyOf(const BaseGrid* cell) {
    const BaseElement* piece = cell ? cell->Element.get() : nullptr;
    return piece ? piece->KindKey() : 0;
}

bool JoinsByRules(const BaseGrid& cell, const BaseGrid& main) {
    return cell.IsMatchable() && cell.IsMatch(main);
}

// A cell that may join the main cell's shape, whose kind key is `kind`. Unequal keys settle most
// neighbours, inline, before the rule predicates are asked.
inline bool Joins(const BaseGrid* cell, const BaseGrid& main, size_t kind) {
    return cell && KeyOf(cell) == kind && JoinsByRules(*cell, main);
}

// The neighbours of the cell at middle[0] that hold a piece of key `kind`, as bits (dr + 1) * 3 + dc + 1:
// rows above and below it, columns `left` and `right` of it. A row or column off the table is given as
// the one across from it, or as the cell's own when both are off, and the caller drops the bits read so.
// The eight reads have no branches between them: on a settled board all eight are needed.
unsigned NeighboursOfKind(const engine::Handle<BaseGrid>* above, const engine::Handle<BaseGrid>* middle,
                          const engine::Handle<BaseGrid>* below, int left, int right, size_t kind) {
    auto same = [kind](const engine::Handle<BaseGrid>& slot) -> unsigned {
        return KeyOf(slot.get()) == kind;
    };
    return same(above[left]) | same(above[0]) << 1 | same(above[right]) << 2 | same(middle[left]) << 3 |
           same(middle[right]) << 5 | same(below[left]) << 6 | same(below[0]) << 7 | same(below[right]) << 8;
}

}  // namespace

MatchPoint MatchFinder::CheckDetection(int row, int col, const GridTable& grids, bool isStay) const {
    BaseGrid* main = grids.At(row, col);
    MatchPoint shape(main);
    const size_t kind = KeyOf(main);
    if (!kind) return shape;

    const int top = row > 0 ? -1 : 0, bottom = row + 1 < grids.rows() ? 1 : 0;
    const int left = col > 0 ? -1 : 0, right = col + 1 < grids.cols() ? 1 : 0;
    const engine::Handle<BaseGrid>* lines[3] = {top ? grids.RowSlots(row - 1) + col : nullptr,
                                                grids.RowSlots(row) + col,
                                                bottom ? grids.RowSlots(row + 1) + col : nullptr};
    // Each neighbour's key is read once. A missing side is read as the side across from it: that can only
    // add bits, which are dropped once some bit is set.
    unsigned sameKind = NeighboursOfKind(lines[top ? 0 : 1 + bottom], lines[1], lines[bottom ? 2 : 1 + top],
                                         left ? left : right, right ? right : left, kind);
    // No neighbour shares the key, so every run and square stops at its first cell: most of a settled
    // board.
    if (!sameKind) return shape;
    if (!top) sameKind &= ~0007u;
    if (!bottom) sameKind &= ~0700u;
    if (!left) sameKind &= ~0111u;
    if (!right) sameKind &= ~0444u;
    JoinShape(shape, row, col, *main, kind, sameKind, grids, isStay);
    return shape;
}

MatchPoint MatchFinder::CheckDetection(int row, int col, const GridTable& grids, bool isStay,
                                       const std::vector<size_t>& keys) const {
    BaseGrid* main = grids.SlotAt(row, col).get();
    MatchPoint shape(main);
    const int stride = grids.cols() + 2 * kKeyRing;
    const size_t* at = keys.data() + std::size_t((row + kKeyRing) * stride + col + kKeyRing);
    const size_t kind = *at;
    if (!kind || !main) return shape;
    // The ring of zeros stands for the cells off the table: no bit needs dropping.
    auto same = [&](int dr, int dc) -> unsigned { return at[dr * stride + dc] == kind; };
    const unsigned sameKind = same(-1, -1) | same(-1, 0) << 1 | same(-1, 1) << 2 | same(0, -1) << 3 |
                              same(0, 1) << 5 | same(1, -1) << 6 | same(1, 0) << 7 | same(1, 1) << 8;
    if (!sameKind) return shape;
    JoinShape(shape, row, col, *main, kind, sameKind, grids, isStay);
    return shape;
}

void MatchFinder::JoinShape(MatchPoint& shape, int row, int col, BaseGrid& main, size_t kind,
                            unsigned sameKind, const GridTable& grids, bool isStay) const {
    if (!main.IsMatchable()) return;
    // The neighbours are asked once; the runs and the squares share the answers.
    std::array<BaseGrid*, 9> near{};
    bool anyNear = false;
    for (unsigned bits = sameKind; bits; bits &= bits - 1) {
        const int at = std::countr_zero(bits);
        BaseGrid* cell = grids.SlotAt(row + at / 3 - 1, col + at % 3 - 1).get();
        if (!JoinsByRules(*cell, main)) continue;
        near[std::size_t(at)] = cell;
        anyNear = true;
    }
    if (!anyNear) return;
    auto joining = [&](int dr, int dc) -> BaseGrid* {
        if (dr >= -1 && dr <= 1 && dc >= -1 && dc <= 1) return near[std::size_t((dr + 1) * 3 + dc + 1)];
        BaseGrid* cell = grids.At(row + dr, col + dc);
        return Joins(cell, main, kind) ? cell : nullptr;
    };
    auto run = [&](MatchPoint::Cells& into, int dr, int dc) {
        for (int r = dr, c = dc;; r += dr, c += dc) {
            BaseGrid* cell = joining(r, c);
            if (!cell) return;
            if (isStay && !Stays(row + r, col + c, grids)) return;
            into.emplace_back(cell);
        }
    };
    run(shape.Lefts, 0, -1);
    run(shape.Rights, 0, 1);
    run(shape.Tops, -1, 0);
    run(shape.Downs, 1, 0);

    auto square = [&](MatchPoint::Cells& into, std::initializer_list<std::pair<int, int>> offsets) {
        for (auto [dr, dc] : offsets) {
            BaseGrid* cell = joining(dr, dc);
            if (!cell || cell->IsEmpty()) continue;
            if (isStay && !Stays(row + dr, col + dc, grids)) return;
            into.emplace_back(cell);
        }
    };
    square(shape.TopRights, {{-1, 0}, {-1, 1}, {0, 1}});
    square(shape.DownRights, {{0, 1}, {1, 1}, {1, 0}});
    square(shape.DownLefts, {{1, 0}, {1, -1}, {0, -1}});
    square(shape.TopLefts, {{0, -1}, {-1, -1}, {-1, 0}});
}

bool MatchFinder::Stays(int row, int col, const GridTable& grids) const {
    if (!stays_ || staysTable_ != &grids) return board_.IsStay(row, col, grids);
    signed char& known = (*stays_)[std::size_t(row) * std::size_t(grids.cols()) + std::size_t(col)];
    if (known < 0) known = board_.IsStay(row, col, grids) ? 1 : 0;
    return known != 0;
}

bool MatchFinder::HasMatch(int row, int col, const GridTable& grids, bool isStay) const {
    BaseGrid* main = grids.At(row, col);
    const size_t kind = KeyOf(main);
    if (!kind || !main->IsMatchable()) return false;
    auto joins = [&](int r, int c) {
        BaseGrid* cell = grids.At(r, c);
        return Joins(cell, *main, kind) && (!isStay || board_.IsStay(r, c, grids));
    };
    // Cells of the run from the main cell in one direction, counted up to `enough`.
    auto run = [&](int dr, int dc, int enough) {
        int n = 0;
        for (int r = row + dr, c = col + dc; n < enough && joins(r, c); r += dr, c += dc) ++n;
        return n;
    };
    const int lefts = run(0, -1, 2);
    if (lefts + run(0, 1, 2 - lefts) >= 2) return true;
    const int tops = run(-1, 0, 2);
    if (tops + run(1, 0, 2 - tops) >= 2) return true;

    // A full square of three matches only with a special-piece host among it or the main cell.
    auto hosts = [](const BaseGrid* cell) { return cell->IsAlive() && cell->IsComposite(); };
    using Square = std::array<std::pair<int, int>, 3>;
    static constexpr std::array<Square, 4> kSquares{{{{{-1, 0}, {-1, 1}, {0, 1}}},
                                                     {{{0, 1}, {1, 1}, {1, 0}}},
                                                     {{{1, 0}, {1, -1}, {0, -1}}},
                                                     {{{0, -1}, {-1, -1}, {-1, 0}}}}};
    for (const Square& square : kSquares) {
        bool full = true, host = false;
        for (auto [dr, dc] : square) {
            BaseGrid* cell = grids.At(row + dr, col + dc);
            if (!joins(row + dr, col + dc) || cell->IsEmpty()) {
                full = false;
                break;
            }
            host = host || hosts(cell);
        }
        if (full && (host || hosts(main))) return true;
    }
    return false;
}

bool MatchFinder::MayMatch(const std::vector<size_t>& keys, int cols, int row, int col) {
    const int stride = cols + 2 * kKeyRing;
    const size_t* at = keys.data() + std::size_t((row + kKeyRing) * stride + col + kKeyRing);
    const size_t kind = *at;
    if (!kind) return false;
    auto same = [&](int dr, int dc) { return at[dr * stride + dc] == kind; };
    const bool left = same(0, -1), right = same(0, 1), up = same(-1, 0), down = same(1, 0);
    if ((left && (right || same(0, -2))) || (right && same(0, 2))) return true;
    if ((up && (down || same(-2, 0))) || (down && same(2, 0))) return true;
    return (up && right && same(-1, 1)) || (right && down && same(1, 1)) || (down && left && same(1, -1)) ||
           (left && up && same(-1, -1));
}

void MatchFinder::ReadKindKeys(const GridTable& grids, std::vector<size_t>& keys) {
    const int stride = grids.cols() + 2 * kKeyRing;
    keys.assign(std::size_t(grids.rows() + 2 * kKeyRing) * std::size_t(stride), 0);
    for (int r = 0; r < grids.rows(); ++r) {
        size_t* row = keys.data() + std::size_t((r + kKeyRing) * stride + kKeyRing);
        for (int c = 0; c < grids.cols(); ++c) row[c] = KeyOf(grids.SlotAt(r, c).get());
    }
}

bool MatchFinder::AnyMatch(const GridTable& grids, std::vector<size_t>& keys) const {
    const int rows = grids.rows(), cols = grids.cols();
    // A cell joins a shape only with neighbours of its own key, so only cells that line up by key with
    // two others are asked the full question. Two rings of zero keys round the table spare the bounds
    // checks: a zero never equals a piece's key.
    constexpr int kRing = 2;
    const int stride = cols + 2 * kRing;
    keys.assign(std::size_t(rows + 2 * kRing) * std::size_t(stride), 0);
    for (int r = 0; r < rows; ++r) {
        size_t* row = keys.data() + std::size_t((r + kRing) * stride + kRing);
        for (int c = 0; c < cols; ++c) {
            const BaseGrid* cell = grids.SlotAt(r, c).get();
            const size_t key = KeyOf(cell);
            if (key && cell->IsMatchable()) row[c] = key;
        }
    }
    for (int r = 0; r < rows; ++r) {
        const size_t* row = keys.data() + std::size_t((r + kRing) * stride + kRing);
        for (int c = 0; c < cols; ++c) {
            const size_t key = row[c];
            if (!key) continue;
            auto eq = [&](int dr, int dc) { return row[dr * stride + c + dc] == key; };
            const bool across = (eq(0, -1) && (eq(0, -2) || eq(0, 1))) || (eq(0, 1) && eq(0, 2));
            const bool down = (eq(-1, 0) && (eq(-2, 0) || eq(1, 0))) || (eq(1, 0) && eq(2, 0));
            const bool square = (eq(-1, 0) && eq(-1, 1) && eq(0, 1)) || (eq(0, 1) && eq(1, 1) && eq(1, 0)) ||
                                (eq(1, 0) && eq(1, -1) && eq(0, -1)) ||
                                (eq(0, -1) && eq(-1, -1) && eq(-1, 0));
            if (!across && !down && !square) continue;
            // Blockers share a key and lie in clusters, but a piece that cannot match joins nothing.
            if (grids.SlotAt(r, c)->IsPieceMatchable() && HasMatch(r, c, grids, false)) return true;
        }
    }
    return false;
}

void MatchFinder::FillSameGrid(BaseGrid& grid, std::vector<BaseGrid*>& grids) const {
    if (std::find(grids.begin(), grids.end(), &grid) != grids.end()) return;
    grids.push_back(&grid);
    const GridTable& window = *board_.GetVisableGrids();
    const Point p = grid.Point;
    for (Point next : {p.AddRow(1), p.AddRow(-1), p.AddCol(1), p.AddCol(-1)}) {
        BaseGrid* cell = window.At(next.row, next.col);
        if (cell && !cell->IsEmpty() && cell->IsMatch(grid)) FillSameGrid(*cell, grids);
    }
}

void MatchFinder::UpdateDetection(BaseGrid* grid, bool isStay) {
    if (!grid) return;
    // The window as it stands now; clearing may change the board's window under us.
    std::shared_ptr<const GridTable> window = board_.GetVisableGrids();
    if (!HasMatch(grid->Point.row, grid->Point.col, *window, true)) return;

    std::vector<BaseGrid*> area;
    FillSameGrid(*grid, area);
    std::vector<signed char>& stays = board_.gravityBuffers.stays;
    stays.assign(std::size_t(window->rows()) * std::size_t(window->cols()), -1);
    stays_ = &stays;
    staysTable_ = window.get();
    std::optional<MatchPoint> best;
    int bestRank = 0;
    for (BaseGrid* cell : area) {
        MatchPoint shape = CheckDetection(cell->Point.row, cell->Point.col, *window, true);
        // A shape that clears nothing must never win over one that does, or the real match stays open.
        if (!shape.IsMatch()) continue;
        const int rank = shape.OrderIndex();
        if (!best || rank > bestRank) {
            bestRank = rank;
            best = std::move(shape);
        }
    }
    // Clearing changes the board.
    stays_ = nullptr;
    staysTable_ = nullptr;
    if (!best) return;
    if (isStay && best->IsAnimation()) return;
    UpdateDetection(&*best);
}

MatchFinder::Forming MatchFinder::FormingOf(const MatchPoint& result) {
    if (result.IsColorBomb()) return {"Elements/ColorBomb2.prefab", false};
    if (result.IsBigBomb()) return {"Elements/Bomb.prefab", true};
    // A row of four makes the piece that clears a column, and a column of four the one that clears a row.
    if (result.IsHorizontalBomb()) return {"Elements/VerticalBomb.prefab", true};
    if (result.IsVerticalBomb()) return {"Elements/HorizontalBomb.prefab", true};
    if (result.IsFlyBomb()) return {"Elements/FlyBomb.prefab", true};
    return {"", true};
}

void MatchFinder::UpdateDetection(const MatchPoint* result) {
    if (!result) return;
    PlayDetectionSound("");
    if (!result->IsMatch() || !result->MainGrid) return;
    const Forming forming = FormingOf(*result);
    BoardClearer clearer(board_);
    if (forming.prefab.empty()) {
        clearer.DestoryGrids(result->GetAllGrids(), *result->MainGrid, "", true);
        return;
    }
    PlayDetectionSound("complex.wav");
    BaseGrid* at = FindMainGrid(*result->MainGrid, result->GetGrids());
    if (!at) at = result->MainGrid.get();
    clearer.DestoryGrids(result->GetAllGrids(), *at, forming.prefab, forming.scaleIn);
}

BaseGrid* MatchFinder::FindMainGrid(BaseGrid& grid, const std::vector<BaseGrid*>& grids) const {
    if (grid.IsComposite()) return &grid;
    std::vector<BaseGrid*> eligible;
    for (BaseGrid* cell : grids) {
        if (cell && cell->IsComposite()) eligible.push_back(cell);
    }
    return NormalExtensions::RandomOne(eligible, board_.world().random()).value_or(nullptr);
}

void MatchFinder::PlayDetectionSound(const std::string& fileName) {
    const float now = float(board_.world().time().time);
    if (fileName.empty()) {
        board_.index = now - board_.timeSinceLevelLoad < 1.0f ? board_.index + 1 : 1;
        board_.index = std::min(board_.index, 4);
        board_.PlaySound("eliminate_" + std::to_string(board_.index) + ".wav");
    } else {
        board_.PlaySound(fileName);
    }
    board_.timeSinceLevelLoad = now;
}

}  // namespace kestova
