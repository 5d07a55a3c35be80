/*
 * Rearranges the pieces of the current window when no move is left, so that at least one move
 * exists afterwards. UpdateShuffle checks that a shuffle is due, then fills window_ and pool_,
 * which the later steps share. SearchSureMove builds one move by exchanging pieces and takes the
 * cells it used out of pool_; Redeal then deals the pieces of the remaining cells while trying not
 * to form matches. FinishAfterMoves waits for the movement and runs detection over the window
 * before input is released. If no move can be built, the level is given up instead.
 */
#include "board/engine/BoardShuffle.h"

#include <algorithm>
#include <array>
#include <map>
#include <string>

#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/engine/LevelRulesSeams.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"
#include "framework/NormalExtensions.h"

namespace kestova {

namespace {

bool IsPlain(const BaseGrid& cell) {
    return cell.Element && cell.Element->Family() == ElementFamily::Plain;
}

bool Contains(const std::vector<BaseGrid*>& list, const BaseGrid* cell) {
    return std::find(list.begin(), list.end(), cell) != list.end();
}

void Remove(std::vector<BaseGrid*>& list, const BaseGrid* cell) {
    std::erase(list, cell);
}

// Offsets whose cells, all of one kind, would make a match with a piece dealt at the origin.
const std::vector<std::vector<Point>> kExclusions = {
    {{-1, 0}, {-2, 0}},           {{1, 0}, {2, 0}},         {{-1, 0}, {1, 0}},
    {{0, -1}, {0, -2}},           {{0, 1}, {0, 2}},         {{0, -1}, {0, 1}},
    {{-1, -1}, {0, -1}, {-1, 0}}, {{1, 1}, {0, 1}, {1, 0}}, {{-1, 1}, {0, 1}, {-1, 0}},
    {{1, -1}, {0, -1}, {1, 0}}};

}  // namespace

// The component is of use only beside a BoardSprite, so without one it removes itself.
void BoardShuffle::Awake() {
    board = gameObject().GetComponent<BoardSprite>();
    if (!board) world().Destroy(*this);
}

bool BoardShuffle::HasResults(BoardSprite& board) {
    return BoardHint::HasMove(board);
}

// Finds the most frequent plain kind, by object name, and returns the cells that hold it. The
// order list keeps names as first seen and the comparison is strict, so a tie goes to the earlier
// one: A, B, B, A picks A.
std::vector<BaseGrid*> BoardShuffle::GetMaxGrids(const std::vector<BaseGrid*>& grids) {
    std::vector<std::string> order;
    std::map<std::string, int> counts;
    for (BaseGrid* cell : grids) {
        if (!IsPlain(*cell)) continue;
        const std::string& name = cell->Element->gameObject().name();
        if (counts[name]++ == 0) order.push_back(name);
    }
    if (order.empty()) return {};
    std::string best = order.front();
    for (const std::string& name : order) {
        if (counts[name] > counts[best]) best = name;
    }
    std::vector<BaseGrid*> out;
    for (BaseGrid* cell : grids) {
        // Holders are recognised by a live child object of the winning name, not through Element.
        for (engine::Transform* child : cell->transform().children()) {
            if (child->gameObject().IsAlive() && child->gameObject().name() == best) {
                out.push_back(cell);
                break;
            }
        }
    }
    return out;
}

std::vector<BaseGrid*> BoardShuffle::GetMaxGrids(BoardSprite& board) {
    std::vector<BaseGrid*> shuffleable;
    for (BaseGrid* cell : board.GetVisableGrids2()) {
        if (cell->IsAlive() && cell->IsShuffleable()) shuffleable.push_back(cell);
    }
    return GetMaxGrids(shuffleable);
}

// Same vote as in GetMaxGrids, but over loose pieces, with a random pick among those of the
// winning name. Returns null for an empty list.
BaseElement* BoardShuffle::GetMaxElement(const std::vector<BaseElement*>& pieces, engine::Random& random) {
    std::vector<std::string> order;
    std::map<std::string, int> counts;
    for (BaseElement* piece : pieces) {
        if (counts[piece->gameObject().name()]++ == 0) order.push_back(piece->gameObject().name());
    }
    if (order.empty()) return nullptr;
    std::string best = order.front();
    for (const std::string& name : order) {
        if (counts[name] > counts[best]) best = name;
    }
    std::vector<BaseElement*> named;
    for (BaseElement* piece : pieces) {
        if (piece->gameObject().name() == best) named.push_back(piece);
    }
    return *NormalExtensions::RandomOne(named, random);
}

void BoardShuffle::StartShuffle() {
    StartRoutine(UpdateShuffle());
}

engine::Routine BoardShuffle::UpdateShuffle() {
    BoardSprite* owner = board.get();
    if (!owner || !owner->Seams().IsStepable()) co_return;
    // The flag is tested here and set before the first wait, so a second StartShuffle during that
    // second ends at this line.
    if (!owner->IsStepCompleted(false) || owner->isShuffling || HasResults(*owner)) co_return;
    owner->isShuffling = true;
    if (LevelRulesSeams* rules = RulesSeamsOf(*owner)) rules->ShowToast("message_yuansu_shuffle");
    co_await engine::WaitForSeconds{1.0f};
    // The board may have gone during the wait, so the pointer is fetched and tested again.
    owner = board.get();
    if (!owner) co_return;

    // Window and pool are taken only after the wait, so they show the board as it is now. The pool
    // holds the cells whose pieces may change places.
    window_ = owner->GetVisableGrids();
    pool_.clear();
    for (int r = 0; r < window_->rows(); ++r) {
        for (int c = 0; c < window_->cols(); ++c) {
            BaseGrid* cell = window_->At(r, c);
            if (cell && cell->IsShuffleable()) pool_.push_back(cell);
        }
    }
    owner->StopSubscriptionHint();
    owner->ClearSelects();
    if (!SearchSureMove()) {
        // Nothing can be built: the level is given up, and the board keeps refusing input.
        StartRoutine(FinishAfterMoves(true));
        co_return;
    }
    owner->PlaySound("shuffle.wav");
    // A single leftover piece has no other cell to go to and stays where it is.
    if (pool_.size() >= 2) Redeal();
    StartRoutine(FinishAfterMoves(false));
    owner->ClearSelects();
}

// Looks for a cell and a neighbour whose swap would complete a match, and has FindGrids supply the
// pieces. Needs window_ and pool_ filled; false means no such place could be built anywhere in the
// window.
bool BoardShuffle::SearchSureMove() {
    BoardSprite& owner = *board;
    engine::Random& random = world().random();
    // Sorting by a fresh random key visits the cells in random order, so the built move does not
    // keep landing in the same corner.
    std::vector<std::pair<std::string, BaseGrid*>> order;
    for (BaseGrid* cell : owner.GetVisableGrids2()) {
        if (cell->IsAlive()) order.emplace_back(random.NewGuid(), cell);
    }
    std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [key, cell] : order) {
        if (!cell->IsDragable()) continue;
        const int r = cell->Point.row, c = cell->Point.col;
        // These are the cells that must share the partner's kind once it is swapped into (r, c).
        // For the cell (4, 4) with its left neighbour (4, 3) as partner, the first vertical
        // pattern asks for (5, 4) and (6, 4), so the swap makes three in column 4.
        std::vector<Pattern> vertical = {
            {{r + 1, c}, {r + 2, c}}, {{r + 1, c}, {r - 1, c}}, {{r - 1, c}, {r - 2, c}}};
        std::vector<Pattern> horizontal = {
            {{r, c + 1}, {r, c + 2}}, {{r, c + 1}, {r, c - 1}}, {{r, c - 1}, {r, c - 2}}};
        struct Partner {
            Point at;
            std::vector<Pattern>* list;
            std::vector<Pattern> squares;
        };
        const Partner partners[] = {
            {{r, c - 1},
             &vertical,
             {{{r + 1, c}, {r, c + 1}, {r + 1, c + 1}}, {{r - 1, c}, {r, c + 1}, {r - 1, c + 1}}}},
            {{r, c + 1},
             &vertical,
             {{{r + 1, c}, {r, c - 1}, {r + 1, c - 1}}, {{r - 1, c}, {r, c - 1}, {r - 1, c - 1}}}},
            {{r - 1, c},
             &horizontal,
             {{{r + 1, c}, {r, c + 1}, {r + 1, c + 1}}, {{r + 1, c}, {r, c - 1}, {r + 1, c - 1}}}},
            {{r + 1, c},
             &horizontal,
             {{{r - 1, c}, {r, c + 1}, {r - 1, c + 1}}, {{r - 1, c}, {r, c - 1}, {r - 1, c - 1}}}},
        };
        for (const Partner& partner : partners) {
            BaseGrid* p = window_->At(partner.at.row, partner.at.col);
            // The partner has to be shuffleable so that it can receive a piece, and the swap
            // itself must be one the board permits.
            if (!p || !p->IsShuffleable() || !owner.GridSwapEnable(cell->Point, partner.at)) continue;
            partner.list->insert(partner.list->end(), partner.squares.begin(), partner.squares.end());
            if (FindGrids(*partner.list, *p)) return true;
        }
    }
    return false;
}

// Tells whether the pattern could be made of one kind. Shuffleable cells fit anything, since their
// piece can be replaced; fixed ones must all match the first fixed one. A shuffleable cell with
// two fixed cells of different kinds therefore fails, as does a pattern with an absent or empty
// cell.
bool BoardShuffle::IsMatchs(const Pattern& pattern) const {
    const BaseGrid* kind = nullptr;
    for (Point point : pattern) {
        const BaseGrid* cell = window_->At(point.row, point.col);
        if (!cell || cell->IsEmpty()) return false;
        if (cell->IsShuffleable()) continue;
        if (!cell->IsMatchable()) return false;
        if (!kind)
            kind = cell;
        else if (!kind->IsMatch(*cell))
            return false;
    }
    return true;
}

// Fills the first workable pattern, partner included, with pieces of one kind. A fixed plain cell
// in it dictates the kind and donors come from the pool; without one, the most frequent plain kind
// is used.
bool BoardShuffle::FindGrids(const std::vector<Pattern>& patterns, BaseGrid& partner) {
    engine::Random& random = world().random();
    for (const Pattern& pattern : patterns) {
        if (!IsMatchs(pattern)) continue;
        std::vector<BaseGrid*> cells = board->GetVisableGrids(pattern);
        cells.push_back(&partner);
        BaseGrid* finder = nullptr;
        std::vector<BaseGrid*> targets;
        for (BaseGrid* cell : cells) {
            if (cell->IsShuffleable())
                targets.push_back(cell);
            else if (!finder && IsPlain(*cell))
                finder = cell;
        }
        std::vector<BaseGrid*> results;
        if (!finder) {
            results = GetMaxGrids(*board);
        } else {
            for (BaseGrid* cell : pool_) {
                if (finder->IsMatch(*cell)) results.push_back(cell);
            }
        }
        NormalExtensions::Random(results, int(targets.size()), random);
        // No plain piece to build from leaves this pattern unbuilt.
        if (results.empty() || results.size() < targets.size()) continue;

        // A target that is also a donor already holds the right kind and keeps its piece. It
        // leaves both lists together, so enough donors remain for the pairing below: targets a, b,
        // c with donors b, d, e leave a with d and c with e.
        for (BaseGrid* target : std::vector<BaseGrid*>(targets)) {
            if (!Contains(results, target)) continue;
            Remove(results, target);
            Remove(targets, target);
            Remove(pool_, target);
        }
        // Used cells leave the pool, otherwise Redeal would pick their pieces up again and undo
        // the move.
        for (BaseGrid* cell : results) Remove(pool_, cell);
        for (BaseGrid* cell : targets) Remove(pool_, cell);
        for (std::size_t k = 0; k < targets.size(); ++k) {
            // Both pieces are read before either is moved, because MoveTo changes the cell's
            // element. The displaced piece goes to the donor's cell, so no piece is lost.
            BaseElement* mine = targets[k]->Element.get();
            BaseElement* theirs = results[k]->Element.get();
            if (!theirs) continue;  // donors hold plain pieces
            MoveTo(*theirs, *targets[k]);
            if (mine) MoveTo(*mine, *results[k]);
        }
        return true;
    }
    return false;
}

// Collects the names that would complete a match at this cell. An offset set counts only if all
// its cells exist and hold one kind: with the same kind one and two rows above, that name is
// excluded. The result points at the objects' own names, so it must not outlive them.
BoardShuffle::Excluded BoardShuffle::ExcludedAt(const BaseGrid& cell) const {
    Excluded excluded;
    for (const auto& offsets : kExclusions) {
        std::array<const BaseGrid*, 3> run{};
        std::size_t found = 0;
        for (Point offset : offsets) {
            const BaseGrid* at = window_->At(cell.Point.row + offset.row, cell.Point.col + offset.col);
            if (!at) break;
            run[found++] = at;
        }
        if (found != offsets.size()) continue;
        bool oneKind = true;
        for (std::size_t i = 0; i + 1 < found && oneKind; ++i) oneKind = run[i]->IsMatch(*run[i + 1]);
        if (oneKind && run[0]->Element && excluded.count < excluded.names.size())
            excluded.names[excluded.count++] = &run[0]->Element->gameObject().name();
    }
    return excluded;
}

bool BoardShuffle::Fits(const Excluded& excluded, const BaseElement& piece) {
    const std::string& name = piece.gameObject().name();
    for (std::size_t i = 0; i < excluded.count; ++i)
        if (*excluded.names[i] == name) return false;
    return true;
}

bool BoardShuffle::Fits(const BaseGrid& cell, const BaseElement& piece) const {
    return Fits(ExcludedAt(cell), piece);
}

// Picks up all the pieces of the pool first and then deals them cell by cell. Pool cells not yet
// dealt are empty at that moment, so each check sees only fixed and already dealt neighbours.
void BoardShuffle::Redeal() {
    std::vector<BaseElement*> remaining;
    for (BaseGrid* cell : pool_) {
        if (BaseElement* piece = cell->Element.get()) remaining.push_back(piece);
        cell->UpdateElement(nullptr, false);
    }
    engine::Random& random = world().random();
    std::vector<BaseGrid*> dealt;
    for (BaseGrid* cell : pool_) {
        // With fewer pieces than cells, the last cells of the pool stay empty.
        if (remaining.empty()) break;
        // Nothing moves while the pieces are tried, so the cell's exclusions are read once.
        const Excluded excluded = ExcludedAt(*cell);
        std::vector<BaseElement*> allowed;
        for (BaseElement* piece : remaining) {
            if (Fits(excluded, *piece)) allowed.push_back(piece);
        }
        if (allowed.empty() && TradeWithDealt(*cell, dealt, remaining)) {
            dealt.push_back(cell);
            continue;
        }
        // With every piece excluded one is dealt anyway; the detection pass clears what it makes.
        BaseElement* chosen = allowed.empty() ? *NormalExtensions::RandomOne(remaining, random)
                                              : GetMaxElement(allowed, random);
        remaining.erase(std::find(remaining.begin(), remaining.end(), chosen));
        MoveTo(*chosen, *cell);
        dealt.push_back(cell);
    }
}

bool BoardShuffle::TradeWithDealt(BaseGrid& cell, const std::vector<BaseGrid*>& dealt,
                                  std::vector<BaseElement*>& remaining) {
    // Every piece left would make a match here: move an already dealt piece here instead and put a
    // remaining piece in its place, when neither then makes a match.
    for (BaseGrid* other : dealt) {
        BaseElement* placed = other->Element.get();
        if (!placed) continue;
        for (BaseElement* piece : remaining) {
            // The trial writes Element directly and moves no object. Fits has to read the
            // neighbours again here, because both cells have changed; the old state is restored
            // before the result is acted on.
            other->Element = piece;
            cell.Element = placed;
            cell.world().NoteChange();
            const bool fits = Fits(cell, *placed) && Fits(*other, *piece);
            other->Element = placed;
            cell.Element = nullptr;
            cell.world().NoteChange();
            if (!fits) continue;
            // The placed piece may still be jumping to its earlier cell, and that jump would
            // compete with the one MoveTo starts.
            if (engine::TweenManager* tweens = engine::TweenRunner::For(world()))
                tweens->KillTarget(engine::TargetOf(placed->gameObject()).key);
            // The erase invalidates the iterators of the loop over remaining, so the function has
            // to return without another pass.
            remaining.erase(std::find(remaining.begin(), remaining.end(), piece));
            MoveTo(*piece, *other);
            MoveTo(*placed, cell);
            return true;
        }
    }
    return false;
}

// The cell owns the piece in the board's data at once; the jump only brings the object to the
// cell's origin. Without a tween manager it is put there directly.
void BoardShuffle::MoveTo(BaseElement& piece, BaseGrid& cell) {
    cell.UpdateElement(&piece, false);
    piece.transform().SetParent(&cell.transform(), true);
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (tweens)
        engine::LocalJump(piece.transform(), {0, 0, 0}, 1.0f, 1, kJumpSeconds);
    else
        piece.transform().SetLocalPosition({0, 0, 0});
}

engine::Routine BoardShuffle::FinishAfterMoves(bool giveUp) {
    co_await engine::WaitForSeconds{kMoveSeconds};
    BoardSprite* owner = board.get();
    if (!owner) co_return;
    // The give-up path ends without clearing isShuffling, which is what keeps the board closed to
    // input.
    if (giveUp) {
        if (LevelRulesSeams* rules = RulesSeamsOf(*owner)) rules->GiveUp();
        co_return;
    }
    co_await LoopUpdateDetection();
}

// Runs detection on one occupied cell per frame, so 100 occupied cells take 100 frames. The shared
// pointer keeps this window alive even if the board swaps in another meanwhile.
engine::Routine BoardShuffle::LoopUpdateDetection() {
    std::shared_ptr<const GridTable> window = board->GetVisableGrids();
    for (int r = 0; r < window->rows(); ++r) {
        for (int c = 0; c < window->cols(); ++c) {
            // Fetched anew for each cell, since the board can disappear between two frames.
            BoardSprite* owner = board.get();
            if (!owner) co_return;
            if (!owner->IsExistAndNoEmpty(r, c, *window)) continue;
            owner->UpdateDetection(*window->At(r, c), true);
            co_await engine::EndOfFrame{};
        }
    }
    BoardSprite* owner = board.get();
    if (!owner) co_return;
    // The flag is released only after the whole window has been checked, and before the hint timer
    // and the listeners start.
    owner->isShuffling = false;
    owner->StartSubscriptionHint();
    owner->OnShuffleChanged.Invoke();
}

}  // namespace kestova
