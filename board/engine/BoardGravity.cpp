#include "board/engine/BoardGravity.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "board/engine/BoardClearer.h"
#include "board/engine/BoardDelay.h"
#include "board/engine/BoardParts.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/LevelRulesSeams.h"
#include "board/engine/LocalLegs.h"
#include "board/engine/MatchFinder.h"
#include "board/model/EngineRandom.h"
#include "board/model/PieceTween.h"
#include "board/model/SimpleExtras.h"
#include "board/model/SpriteFade.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TweenRunner.h"
#include "framework/ConstHelper.h"

namespace kestova {
namespace {

const std::string kDropMark = "Drop_Element";
constexpr float kBounce = ConstHelper::GridWidth / 12;

// The first portal entrance on the cell or its piece whose exit can take a piece now, or none.
BaseGrid* OpenPortalExit(const BaseGrid& cell, bool requireIdle) {
    BaseGrid* open = nullptr;
    cell.VisitExtras<Portal>([&](Portal& portal) {
        BaseGrid* exit = portal.IsCollectPortal ? portal._Grid.get() : nullptr;
        if (exit && exit->IsEmpty() && (!requireIdle || !exit->IsAnimation())) open = exit;
        return !open;
    });
    return open;
}

// Slides a piece home to its cell's origin in 0.1 s, then runs `done`.
void SlideHome(engine::World& world, BaseElement& piece, std::function<void()> done) {
    engine::TweenManager* tweens = engine::TweenRunner::For(world);
    if (!tweens) {
        piece.transform().SetLocalPosition({0, 0, 0});
        done();
        return;
    }
    const LocalLeg home[] = {{{0, 0, 0}, 0.1f}};
    PlayLocalLegs(*tweens, piece.transform(), home, engine::Ease::Linear, std::move(done));
}

// Without portals a piece moves only into an empty cell below it that is not busy (just cleared, or with a
// piece on its way in), and aslant only into one that the cell above it feeds: a piece whose ways down are
// all shut stays, and is not asked the fall rules. `line` and `below` are the sweep's rows of empties at and
// under it.
bool WaysDownShut(const BoardSprite& board, GravityBuffers& sweep, const GridTable& g, int row, int col,
                  const char* line, const char* below) {
    for (int d = -1; d <= 1; ++d) {
        if (!below[d + 1]) continue;
        const BaseGrid* target = g.At(row + 1, col + d);
        if (!target) continue;
        // Only a move marks a cell busy or frees it within a sweep, and each move starts a new stamp.
        const std::size_t at = std::size_t(row + 1) * std::size_t(g.cols()) + std::size_t(col + d);
        if (sweep.busyKnown[at] != sweep.stamp) {
            sweep.busyKnown[at] = sweep.stamp;
            sweep.busyBelow[at] = target->IsAnimation();
        }
        if (sweep.busyBelow[at]) continue;
        if (d == 0) return false;
        // The slide rules' own test of the cell beside: a full one always feeds the cell below it, and an
        // empty one while a piece is on its way down into it, which the sweep keeps until the next move. A
        // refilling column leaves its neighbours with that answer on every frame of the fall.
        const BaseGrid* feeder = g.At(row, col + d);
        if (!feeder || !feeder->IsDropable() || feeder->IsDirectionLock(LockDirection::Down)) return false;
        if (line[col + d] && !board.HasElementOrDropIn(row, col + d, g, false)) return false;
    }
    return true;
}

}  // namespace

bool BoardGravity::AnyPortal() const {
    // A portal has no subclasses, so its own list of components answers.
    return board_.world().AnyLiveOfType<Portal>();
}

bool BoardGravity::ColaDue() const {
    if (!board_.IsLastVisable()) return false;
    LevelRulesSeams* rules = RulesSeamsOf(board_);
    if (!rules || !rules->HasTarget("Cola")) return false;
    return std::none_of(board_.grids_List.begin(), board_.grids_List.end(),
                        [](BaseGrid* cell) { return cell->IsAlive() && cell->HasCollectElement(); });
}

void BoardGravity::UpdateDrop() {
    std::shared_ptr<const GridTable> drop = board_.GetDropGrids();
    const GridTable& g = *drop;
    engine::World& world = board_.world();
    const std::uint64_t before = world.RuleChanges();
    if (board_.quietDrop.Holds(before, g)) return;
    bool acted = false;
    // The first spawn of a sweep may be a cola, as the board stood when the sweep began; most sweeps
    // change nothing, so the board is walked only before the first change.
    colaAsked_ = false;
    const int rows = g.rows(), cols = g.cols();
    const std::size_t stride = std::size_t(cols) + 2;
    // A settled board asks every cell for the column below it; the answers hold until a piece moves
    // or is made, so they are forgotten then.
    GravityBuffers& buffers = board_.gravityBuffers;
    const std::size_t cells = std::size_t(rows) * std::size_t(cols);
    if (buffers.known.size() != cells) {
        buffers.known.assign(cells, 0);
        buffers.below.assign(cells, nullptr);
        buffers.busyKnown.assign(cells, 0);
        buffers.busyBelow.assign(cells, 0);
        buffers.feedsKnown.assign(2 * cells, 0);
        buffers.feeds.assign(2 * cells, 0);
        buffers.stamp = 0;
    }
    buffers.empty.assign((std::size_t(rows) + 1) * stride, 0);
    buffers.rowEmpty.assign(std::size_t(rows) + 1, 0);
    sweep_ = &buffers;
    sweepCols_ = cols;
    // Without portals a piece falls or slides only into an empty cell below it, and a spawn cell is
    // itself empty: a row without an empty cell in it or below it has nothing to do.
    bool portals = false;
    auto forget = [&] {
        if (++buffers.stamp == 0) {
            std::fill(buffers.known.begin(), buffers.known.end(), 0);
            std::fill(buffers.busyKnown.begin(), buffers.busyKnown.end(), 0);
            std::fill(buffers.feedsKnown.begin(), buffers.feedsKnown.end(), 0);
            buffers.stamp = 1;
        }
        portals = AnyPortal();
        // A portal's loop guard makes an answer depend on the way it was reached.
        buffers.feedsTable = portals ? nullptr : &g;
    };
    forget();
    // Each row is read as the sweep reaches it, the row below having been read just before; what moves
    // has its own row and the one below read again, and the rows above are still to be read. On a clock a
    // fall or a spawn only marks its cells and waits, and the spawner is no cell of the table, so the rows
    // still read the same; through a portal, or with no clock, the piece changes cells at once.
    auto readAfterMove = [&](int row) {
        if (!portals && engine::TweenRunner::For(world)) return;
        ReadEmpties(g, row);
        ReadEmpties(g, row + 1);
    };
    for (int row = rows - 1; row >= 0; --row) {
        const std::size_t r = std::size_t(row);
        ReadEmpties(g, row);
        if (!portals && !buffers.rowEmpty[r] && !buffers.rowEmpty[r + 1]) continue;
        const engine::Handle<BaseGrid>* slots = g.RowSlots(row);
        // The buffers are read again after each move, and these point into them.
        const char* line = &buffers.empty[r * stride + 1];
        const char* under = &buffers.empty[(r + 1) * stride];
        for (int col = 0; col < cols; ++col) {
            // The row was read since the last move, so its buffer answers for the cell: a full cell with
            // nothing empty below it is passed without being looked at.
            const bool empty = line[col];
            const char* below = under + col;
            if (!empty && !portals && !below[0] && !below[1] && !below[2]) continue;
            BaseGrid* cell = slots[col].get();
            if (!cell) continue;
            if (!empty && !portals && WaysDownShut(board_, buffers, g, row, col, line, below)) continue;
            if (empty) {
                BaseGrid* spawner = cell->CreatorGrid.get();
                if (!spawner || !spawner->IsEmpty() || cell->IsAnimation()) continue;
                acted = true;
                forget();
                AskColaBeforeChange();
                if (cola_) {
                    CreatorCola(*cell);
                    cola_ = false;
                } else {
                    CreatorGrid(*cell);
                }
                DropGrid(*spawner, *cell, true);
                forget();
                readAfterMove(row);
                continue;
            }
            // The fall rules leave a busy piece where it is, and most pieces here are busy: still on their
            // way in.
            if (cell->IsAnimation()) continue;
            if (UpdateDropGrid(row, col, g, true) == DropStyle::Droping) {
                acted = true;
                forget();
                readAfterMove(row);
            }
        }
    }
    sweep_ = nullptr;
    buffers.feedsTable = nullptr;
    // A sweep that moved nothing and saw nothing change does nothing again until something does.
    board_.quietDrop = {!acted && world.RuleChanges() == before, before, &g, false};
}

void BoardGravity::AskColaBeforeChange() {
    if (!sweep_ || colaAsked_) return;
    cola_ = ColaDue();
    colaAsked_ = true;
}

void BoardGravity::ReadEmpties(const GridTable& g, int row) {
    if (row < 0 || row >= g.rows()) return;
    GravityBuffers& buffers = *sweep_;
    // Locals, so that the stores into the char buffer make no reloads of the table.
    const int cols = g.cols();
    const engine::Handle<BaseGrid>* slots = g.RowSlots(row);
    char* line = &buffers.empty[std::size_t(row) * (std::size_t(cols) + 2) + 1];
    char any = 0;
    for (int col = 0; col < cols; ++col) {
        const BaseGrid* cell = slots[col].get();
        const char empty = cell && cell->IsEmpty();
        line[col] = empty;
        any |= empty;
    }
    buffers.rowEmpty[std::size_t(row)] = any;
}

BaseGrid* BoardGravity::EmptyBelow(int row, int col, const GridTable& grids) {
    if (!sweep_) return board_.IsHasEmptyGridInDown(row, col, grids);
    // The same walk as the board's, down the column until a lock, a wall of pieces or an empty cell.
    BaseGrid* cell = grids.At(row, col);
    if (!cell) return nullptr;
    const std::size_t at = std::size_t(row) * std::size_t(sweepCols_) + std::size_t(col);
    if (sweep_->known[at] == sweep_->stamp) return sweep_->below[at];
    BaseGrid* found = nullptr;
    if (cell->IsDirectionLock(LockDirection::Down)) {
        found = nullptr;
    } else if (cell->IsThrough()) {
        found = EmptyBelow(row + 1, col, grids);
    } else if (cell->IsDropable()) {
        found = cell->IsEmpty() ? cell : EmptyBelow(row + 1, col, grids);
    }
    sweep_->known[at] = sweep_->stamp;
    sweep_->below[at] = found;
    return found;
}

void BoardGravity::CreatorGrid(BaseGrid& baseGrid) {
    BaseGrid* spawner = baseGrid.CreatorGrid.get();
    if (!spawner || !baseGrid.Config) return;
    EngineRandom random(board_.world().random());
    std::string name = baseGrid.Config->Random(random);
    std::string extra;
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    if (lower.starts_with("jelly")) {
        extra = name;
        name = spawner->Config ? spawner->Config->RandomElement(random) : "";
    } else if (board_.booster_uild_activity_total > 0 &&
               board_.Seams().BuildActivity(board_.Level().Hard).running &&
               board_.world().random().Value() < board_.booster_uild_activity_random) {
        extra = "BuildActivity";
        --board_.booster_uild_activity_total;
    }
    if (name.empty()) return;
    spawner->UpdateElement(spawner->transform().position(), name, extra);
}

void BoardGravity::CreatorCola(BaseGrid& baseGrid) {
    if (BaseGrid* spawner = baseGrid.CreatorGrid.get())
        spawner->UpdateElement(spawner->transform().position(), "Cola", "");
}

DropStyle BoardGravity::UpdateDropGrid(int row, int col, const GridTable& grids, bool delay) {
    BaseGrid* cell = grids.At(row, col);
    if (!cell || cell->IsEmpty() || !cell->IsDropable()) return DropStyle::None;
    if (cell->IsAnimation()) return DropStyle::None;

    // A sweep that found no portal need not look for one on each cell.
    const bool noPortals = sweep_ && sweep_->feedsTable == &grids;
    if (BaseGrid* exit = noPortals ? nullptr : OpenPortalExit(*cell, true)) {
        BaseElement* piece = cell->Element.get();
        if (!piece) return DropStyle::None;
        AskColaBeforeChange();
        exit->UpdateElement(piece, false);
        cell->UpdateElement(nullptr, false);
        piece->transform().SetParent(&exit->transform(), false);
        piece->transform().SetLocalPosition({0, ConstHelper::GridWidth, 0});
        piece->transform().SetLocalScale({1, 1, 1});
        DropGrid(*exit);
        return DropStyle::Droping;
    }

    const int d = board_.FindDropIndex(row, col, grids);
    if (d > row) {
        if (BaseGrid* target = grids.At(d, col)) {
            DropGrid(*cell, *target, delay);
            return DropStyle::Droping;
        }
    }
    // Waiting and none are alike to the sweep, and it mostly finds both slides shut: there they are
    // asked first, and the walk down the column only when one is open.
    if (!sweep_ && EmptyBelow(row, col, grids)) return DropStyle::Waiting;

    BaseGrid* target = nullptr;
    if (board_.IsRightDownEnable(row, col, grids)) {
        target = grids.At(row + 1, col + 1);
    } else if (board_.IsLeftDownEnable(row, col, grids)) {
        target = grids.At(row + 1, col - 1);
    }
    if (!target) return DropStyle::None;
    if (sweep_ && EmptyBelow(row, col, grids)) return DropStyle::Waiting;
    if (target->IsAnimation()) return DropStyle::Waiting;
    DropGrid(*cell, *target, delay);
    return DropStyle::Droping;
}

void BoardGravity::DropGrid(BaseGrid& startGrid, BaseGrid& endGrid, bool delay) {
    // Without a clock to wait on, the piece moves and lands at once.
    AskColaBeforeChange();
    if (board_.IsSelectGrid(startGrid)) board_.ClearSelects();
    BaseElement* piece = startGrid.Element.get();
    if (!piece) return;
    piece->AppendAnimation(AnimationStyle::ProhibitMatchable, kDropMark);
    endGrid.AppendAnimation(AnimationStyle::ProhibitMatchable, kDropMark);

    // Runs on the board's clock: the target must be freed even when the piece is gone by then. The
    // handles are made in place and handed on to the slide, not copied: each copy is a shared count.
    RunAfter(
        board_.world(), delay ? 0.05f : 0.f,
        [owner = engine::Handle<BoardSprite>(&board_), from = engine::Handle<BaseGrid>(&startGrid),
         to = engine::Handle<BaseGrid>(&endGrid), falling = engine::Handle<BaseElement>(piece)]() mutable {
            BaseGrid* end = to.get();
            if (end) end->DeleteAnimation(AnimationStyle::ProhibitMatchable, kDropMark);
            BaseElement* p = falling.get();
            BoardSprite* board = owner.get();
            if (!end || !p || !board) return;
            BaseGrid* start = from.get();
            // A piece cleared or moved away while it waited to fall stays where it went.
            if (!start || start->Element.get() != p) return;
            end->UpdateElement(p, false);
            start->UpdateElement(nullptr, false);
            p->transform().SetParent(&end->transform(), true);
            p->transform().SetLocalScale({1, 1, 1});
            SlideHome(board->world(), *p,
                      [owner = std::move(owner), to = std::move(to), falling = std::move(falling)] {
                          BoardSprite* b = owner.get();
                          BaseGrid* cell = to.get();
                          BaseElement* landed = falling.get();
                          if (b && cell && landed) BoardGravity(*b).Land(*cell, *landed, true);
                      });
        });
}

void BoardGravity::DropGrid(BaseGrid& grid) {
    BaseElement* piece = grid.Element.get();
    if (!piece) return;
    piece->AppendAnimation(AnimationStyle::ProhibitMatchable, kDropMark);
    FadeInSprites(piece->gameObject(), 0.3f);
    SlideHome(board_.world(), *piece,
              [owner = engine::Handle<BoardSprite>(&board_), at = engine::Handle<BaseGrid>(&grid),
               falling = engine::Handle<BaseElement>(piece)] {
                  BoardSprite* b = owner.get();
                  BaseGrid* cell = at.get();
                  BaseElement* landed = falling.get();
                  if (b && cell && landed) BoardGravity(*b).Land(*cell, *landed, false);
              });
}

void BoardGravity::Land(BaseGrid& cell, BaseElement& piece, bool sound) {
    piece.DeleteAnimation(AnimationStyle::ProhibitMatchable, kDropMark);
    if (cell.Element.get() != &piece) return;
    if (CollectGrid(&cell)) return;
    std::shared_ptr<const GridTable> drop = board_.GetDropGrids();
    if (UpdateDropGrid(cell.Point.row, cell.Point.col, *drop, false) != DropStyle::None) return;

    if (engine::TweenManager* tweens = engine::TweenRunner::For(board_.world())) {
        const LocalLeg bounce[] = {
            {{0, -kBounce, 0}, 0.12f}, {{0, kBounce / 2, 0}, 0.18f}, {{0, 0, 0}, 0.12f}};
        PlayLocalLegs(*tweens, piece.transform(), bounce, tweens->defaultEase());
    }
    MatchFinder(board_).UpdateDetection(&cell, true);
    if (sound && board_.GetVisableGrid(cell.Point) == &cell) board_.PlaySound("drop.wav");
}

bool BoardGravity::CollectGrid(BaseGrid* baseGrid) {
    if (!baseGrid || !baseGrid->HasExtra<CollectExtra>()) return false;
    BaseElement* piece = baseGrid->Element.get();
    if (!piece || piece->Family() != ElementFamily::Collectible) return false;
    baseGrid->UpdateElement(nullptr, false);
    board_.PlaySound("cola.wav");
    engine::Vec3 goal{};
    GoalLogic* goals = board_.OverLogic();
    if (goals && goals->LogicCollect(piece->gameObject().name(), goal)) {
        BoardClearer::FlyToGoal(board_, *piece, goal, 0);
    } else {
        BoardClearer::PopAndDestroy(*piece, 0.3f);
    }
    return true;
}

bool BoardGravity::IsStepCompleted(bool isMatching) {
    std::shared_ptr<const GridTable> window = board_.GetVisableGrids();
    const GridTable& g = *window;
    engine::World& world = board_.world();
    const std::uint64_t before = world.RuleChanges();
    BoardSprite::QuietAnswer& quiet = board_.quietSettled[isMatching ? 1 : 0];
    bool still = quiet.answer;
    if (!quiet.Holds(before, g)) {
        // Still with the match test is still without it and no match: the other answer, while it holds,
        // settles the cells.
        const BoardSprite::QuietAnswer& plain = board_.quietSettled[0];
        const BoardSprite::QuietAnswer& matched = board_.quietSettled[1];
        if (isMatching && plain.Holds(before, g))
            still = plain.answer && !MatchFinder(board_).AnyMatch(g, board_.gravityBuffers.matchKeys);
        else if (!isMatching && matched.Holds(before, g) && matched.answer)
            still = true;
        else
            still = CellsStill(g, isMatching);
        // Asking may expire timed marks; such an answer is not kept.
        quiet = {world.RuleChanges() == before, before, &g, still};
    }
    // Effects are the level screen's to answer, so they are asked each time.
    return still && !board_.Seams().HasBoosterEffects(board_);
}

bool BoardGravity::CellsStill(const GridTable& g, bool isMatching) {
    const bool portals = AnyPortal();
    // Which cells of the row below the scan's are empty, shifted by one column.
    std::vector<char>& under = board_.gravityBuffers.stillUnder;
    // `below` is that row for the cell's column, or none when it was not read.
    auto still = [&](const BaseGrid* cell, int row, int col, const char* below) {
        if (!cell) return true;
        if (portals && cell->Element && cell->IsDropable() && OpenPortalExit(*cell, false)) return false;
        if (cell->IsAnimation()) return false;
        if (cell->IsEmpty()) return !cell->IsCreator();
        // A full cell with nothing empty below it stays put, as the fall rules would answer.
        return (below && !below[0] && !below[1] && !below[2]) || board_.IsStay(row, col, g);
    };
    // While the board moves, the cell that kept it from being still last time mostly still does.
    Point& busy = board_.gravityBuffers.busy;
    if (g.Contains(busy.row, busy.col) && !still(g.At(busy.row, busy.col), busy.row, busy.col, nullptr))
        return false;
    const int rows = g.rows(), cols = g.cols();
    under.assign(std::size_t(cols) + 2, 0);
    for (int row = 0; row < rows; ++row) {
        // Each cell below is read once for the row, not once for each cell above it; none below the last.
        if (row + 1 < rows) {
            const engine::Handle<BaseGrid>* next = g.RowSlots(row + 1);
            for (int col = 0; col < cols; ++col) {
                const BaseGrid* cell = next[col].get();
                under[std::size_t(col) + 1] = cell && cell->IsEmpty();
            }
        } else {
            std::fill(under.begin(), under.end(), 0);
        }
        const engine::Handle<BaseGrid>* line = g.RowSlots(row);
        for (int col = 0; col < cols; ++col) {
            if (still(line[col].get(), row, col, &under[std::size_t(col)])) continue;
            busy = {row, col};
            return false;
        }
    }
    busy = {-1, -1};
    // Every cell of the window stays put by now, so the match test need not ask that again.
    return !isMatching || !MatchFinder(board_).AnyMatch(g, board_.gravityBuffers.matchKeys);
}

}  // namespace kestova
