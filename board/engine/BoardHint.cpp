/*
 * Finds the moves open on a settled board, ranks them and animates the best one when the player
 * has been idle. Search pairs cells with their right and lower neighbours and exchanges pieces for
 * a moment to ask for shapes; FindHints keeps the list on the board and reuses it while the
 * world's change count stands still. Score turns a move into a number and FindBestHintResult takes
 * the highest. StartSubscriptionHint starts the wait in IdleWait, which ends in a shovel hint or
 * in StartHintResult; the animated cells stay in LastTipsGrids, from which StopHintStep undoes the
 * animation.
 */
#include "board/engine/BoardHint.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "board/engine/BoardSprite.h"
#include "board/engine/LevelRulesSeams.h"
#include "board/engine/MatchFinder.h"
#include "board/engine/PieceNames.h"
#include "board/model/BombPieces.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"

namespace kestova {

namespace {

// The ranks in Score count down from this value, while an unranked move scores only a few points,
// so a ranked move wins over an unranked one.
constexpr int kMax = std::numeric_limits<int>::max();
// ShovelHelper gives its tween this id, and StopHintStep finds the tween by the same string.
constexpr const char* kShovelTween = "____ShovelHelper";
constexpr int kShovelLevel = 9;

enum class Kind { None, Color, Big, Line, Fly };

// Gives Score the special kind of a cell; a null cell, an empty one, a plain piece and a bomb of
// no listed class all give None.
Kind KindOf(const BaseGrid* cell) {
    const BaseElement* piece = cell ? cell->Element.get() : nullptr;
    // Only the special pieces are bombs; most scored pieces are plain and need no casts.
    if (!piece || !piece->IsBomb()) return Kind::None;
    if (dynamic_cast<const ColorBomb*>(piece)) return Kind::Color;
    if (dynamic_cast<const BigBomb*>(piece)) return Kind::Big;
    if (dynamic_cast<const LineBomb*>(piece)) return Kind::Line;
    if (dynamic_cast<const FlyBomb*>(piece)) return Kind::Fly;
    return Kind::None;
}

// A special piece that fires by a swap or a double tap.
bool IsMovableBomb(const BaseGrid& cell) {
    // A colour bomb is left out because Search lists it by its partner, through
    // IsMatchByColorBomb, and never as a tap.
    return cell.IsBomb() && !cell.IsColorBomb() && cell.IsDragable();
}

// Without `to` the result is a tap: ToGrid stays unset, and Score then sees a move without a
// partner.
HintResult Move(BaseGrid* main, BaseGrid* to = nullptr) {
    HintResult result;
    result.MainGrid = main;
    if (to) result.ToGrid = to;
    return result;
}

// The swap moves the pieces of `from` and `to` into each other's cells, so a shape found at `to` is
// the moving piece's; it clears the shape's cells except the one the partner moves into.
void AddIfMatch(std::vector<HintResult>& out, MatchPoint& shape, BaseGrid* moving, BaseGrid* partnerCell) {
    if (!shape.IsMatch()) return;
    HintResult result = Move(moving, partnerCell);
    std::vector<engine::Handle<BaseGrid>> others;
    // The moving piece's cell is left out because StartHintResult animates it as the main cell.
    // The cells are gathered before the shape is moved into the result below.
    shape.VisitGrids([&](BaseGrid* cell) {
        if (cell != moving) others.emplace_back(cell);
    });
    result.otherGrids = std::move(others);
    result.MatchPoint = std::move(shape);
    out.push_back(std::move(result));
}

// Notes one change in the world per call, so an exchange and its undoing make two, the number
// Search adds for each trial.
void ExchangePieces(BaseGrid& a, BaseGrid& b) {
    BaseElement* pa = a.Element.get();
    a.Element = b.Element.get();
    b.Element = pa;
    b.world().NoteChange();
}

engine::TweenManager* TweensOf(const engine::Component& component) {
    return engine::TweenRunner::For(component.world());
}

// The instance id of the piece is the id of its tweens, so one Kill in StopHintStep ends glow,
// sway and pulse together.
int64_t TagOf(const engine::GameObject& piece) {
    return int64_t(piece.instanceId());
}

void Glow(engine::Transform& piece, int64_t tag) {
    engine::Transform* tip = piece.Find("tip");
    if (!tip) return;
    auto* sprite = tip->gameObject().GetComponent<engine::SpriteRenderer>();
    if (!sprite) return;
    engine::TweenManager* tweens = TweensOf(*sprite);
    if (!tweens) return;
    tip->gameObject().SetActive(true);
    auto get = &engine::SpriteRenderer::color;
    auto set = [](engine::SpriteRenderer& s, engine::Color c) { s.color = c; };
    sprite->color.a = 0;
    tweens->CreateSequence()
        .Append(engine::TweenAlpha(*sprite, get, set, 1.f, 0.35f))
        .Append(engine::TweenAlpha(*sprite, get, set, 0.5f, 0.2f))
        .Append(engine::TweenAlpha(*sprite, get, set, 1.f, 0.2f))
        .Append(engine::TweenAlpha(*sprite, get, set, 0.f, 0.2f))
        .AppendInterval(0.15f)
        .AppendInterval(0.5f)
        .SetLoops(-1)
        .SetId(tag);
}

// With `pause` a loop lasts 0.95 + 0.65 = 1.6 s, in time with Glow; without it the pulse repeats
// every 0.95 s.
void Pulse(engine::TweenManager& tweens, engine::Transform& piece, int64_t tag, bool pause) {
    auto sequence = tweens.CreateSequence()
                        .Append(engine::Scale(piece, 1.05f, 0.35f))
                        .Append(engine::Scale(piece, 1.f, 0.2f))
                        .Append(engine::Scale(piece, 1.05f, 0.2f))
                        .Append(engine::Scale(piece, 1.f, 0.2f));
    if (pause) sequence.AppendInterval(0.15f).AppendInterval(0.5f);
    sequence.SetLoops(-1).SetId(tag);
}

}  // namespace

// Without a board on the same object the component removes itself and subscribes to nothing.
void BoardHint::Awake() {
    board = gameObject().GetComponent<BoardSprite>();
    if (!board) {
        world().Destroy(*this);
        return;
    }
    // The board asked for its idle hint before this component existed; the level screen says when
    // the hint may start (after the goals banner, or after a tutorial).
    board->OnHintInitialized.Subscribe(*this, [this] { StartSubscriptionHint(); });
}

const std::vector<HintResult>& BoardHint::FindHints(BoardSprite& board) {
    std::shared_ptr<const GridTable> window = board.GetVisableGrids();
    // The shuffle check, the idle hint and a player's next move all ask of the same settled board.
    engine::World& world = board.world();
    // Read before the search, so that a change made by anything else meanwhile shows as a
    // difference. Three trial pairs, for example, give `exchanges` = 6, and the list is kept only
    // if the count rose by exactly 6.
    const std::uint64_t before = world.RuleChanges();
    if (board.quietHintsAt.Holds(before, *window)) return board.hints;
    std::uint64_t exchanges = 0;
    Search(board, *window, exchanges, board.hints, false);
    // The trial exchanges put every piece back; the answer is kept when nothing else changed.
    if (world.RuleChanges() == before + exchanges)
        board.quietHintsAt = {true, world.RuleChanges(), window.get(), false};
    else
        board.quietHintsAt = {};
    return board.hints;
}

bool BoardHint::HasMove(BoardSprite& board) {
    std::shared_ptr<const GridTable> window = board.GetVisableGrids();
    if (board.quietHintsAt.Holds(board.world().RuleChanges(), *window)) return !board.hints.empty();
    // The list may end early, so it is not kept as every move.
    std::uint64_t exchanges = 0;
    Search(board, *window, exchanges, board.hints, true);
    // Without a standing mark the next FindHints has to search the whole window anew.
    board.quietHintsAt = {};
    return !board.hints.empty();
}

void BoardHint::Search(BoardSprite& board, const GridTable& grids, std::uint64_t& exchanges,
                       std::vector<HintResult>& out, bool firstOnly) {
    out.clear();
    const GridTable* window = &grids;
    std::vector<size_t>& keys = board.hintKeys;
    // The kinds are read once into a table of keys, so most pairs can be ruled out without
    // touching the pieces.
    MatchFinder::ReadKindKeys(grids, keys);
    const int cols = grids.cols();
    auto keyAt = [&](int row, int col) -> size_t& { return MatchFinder::KindKeyAt(keys, cols, row, col); };
    for (int i = 0; i < window->rows(); ++i) {
        for (int j = 0; j < window->cols(); ++j) {
            BaseGrid* g1 = window->At(i, j);
            if (!g1) continue;
            // Looking only right and down visits each neighbouring pair once; the left and upper
            // neighbours have already met this cell as their g2.
            for (auto [di, dj] : {std::pair{0, 1}, std::pair{1, 0}}) {
                // Asked before each pair, not after each find, so a short search can still return
                // two moves when one exchange makes a shape at both ends.
                if (firstOnly && !out.empty()) return;
                BaseGrid* g2 = window->At(i + di, j + dj);
                // There is nothing to swap with here, but a movable bomb can still be tapped. With
                // no neighbour either way it is listed twice, which does not change the ranking.
                if (!g2) {
                    if (IsMovableBomb(*g1)) out.push_back(Move(g1));
                    continue;
                }
                // Whether the board lets the pair swap, asked only where the answer is read: most pairs
                // of plain pieces are settled by their kinds first.
                std::optional<bool> allowedKnown;
                auto allowed = [&] {
                    if (!allowedKnown) allowedKnown = board.IsForceSwapEnable(g1->Point, g1, g2->Point, g2);
                    return *allowedKnown;
                };
                // The flow goes on after this, so a pair of a colour bomb and a movable bomb can
                // be listed again below from the other side. Score ignores the order of a pair, so
                // both swaps rank alike.
                if (g1->IsColorBomb() && allowed() && g2->IsMatchByColorBomb())
                    out.push_back(Move(g1, g2));
                else if (g2->IsColorBomb() && allowed() && g1->IsMatchByColorBomb())
                    out.push_back(Move(g2, g1));
                // A bomb swaps only where the board would let it (not through a wall); else it is tapped.
                if (IsMovableBomb(*g1)) {
                    out.push_back(g2->IsDragable() && allowed() ? Move(g1, g2) : Move(g1));
                    continue;
                }
                if (IsMovableBomb(*g2)) {
                    out.push_back(g1->IsDragable() && allowed() ? Move(g2, g1) : Move(g2));
                    continue;
                }
                // Shapes join only pieces of one kind, so a cell without two such neighbours is passed
                // over; the kinds are tried first, and the pieces exchanged only where a shape may form.
                std::swap(keyAt(i, j), keyAt(i + di, j + dj));
                // The keys are exchanged only around these two questions and put back at once, so
                // that the table agrees with the board again on every way out of this pair.
                const bool mayFirst = MatchFinder::MayMatch(keys, cols, i, j);
                const bool maySecond = MatchFinder::MayMatch(keys, cols, i + di, j + dj);
                std::swap(keyAt(i, j), keyAt(i + di, j + dj));
                if (!mayFirst && !maySecond) continue;
                if (!allowed()) continue;
                // MayMatch only rules pairs out. The detection itself is asked with the pieces
                // really in each other's cells, and they must be back before the next pair is
                // tried.
                ExchangePieces(*g1, *g2);
                std::optional<MatchPoint> atFirst, atSecond;
                if (mayFirst) atFirst = board.Seams().CheckDetection(board, *g1, *window, true);
                if (maySecond) atSecond = board.Seams().CheckDetection(board, *g2, *window, true);
                ExchangePieces(*g1, *g2);
                exchanges += 2;
                // g2's piece moves into g1's cell first.
                if (atFirst) AddIfMatch(out, *atFirst, g2, g1);
                if (atSecond) AddIfMatch(out, *atSecond, g1, g2);
            }
        }
    }
}

// The tests run from the strongest move to the weakest and the first that holds decides, so their
// order matters as much as the numbers.
int BoardHint::Score(BoardSprite& board, const HintResult& result, engine::Random& random) {
    BaseGrid* main = result.MainGrid.get();
    BaseGrid* to = result.ToGrid.get();
    // The pair and side tests need a piece in both cells. A tapped bomb has no partner, passes
    // over all of them and gets 1 on the last line.
    const bool both = main && to && main->Element && to->Element;
    const Kind a = KindOf(main), b = both ? KindOf(to) : Kind::None;
    auto pair = [&](Kind x, Kind y) { return both && ((a == x && b == y) || (a == y && b == x)); };
    auto side = [&](Kind k) { return both && (a == k || b == k); };

    if (pair(Kind::Color, Kind::Color)) return kMax;
    if (pair(Kind::Color, Kind::Big) || pair(Kind::Color, Kind::Line) || pair(Kind::Color, Kind::Fly))
        return kMax - 1;
    if (pair(Kind::Big, Kind::Big)) return kMax - 2;
    if (pair(Kind::Big, Kind::Line) || pair(Kind::Big, Kind::Fly)) return kMax - 3;
    if (pair(Kind::Line, Kind::Line)) return kMax - 4;
    if (pair(Kind::Line, Kind::Fly)) return kMax - 5;
    if (pair(Kind::Fly, Kind::Fly)) return kMax - 6;
    // The random part varies the choice among swaps of one rank without mixing the ranks: with
    // draws from 1 to 5 this one reaches down to kMax - 55, while the next begins at kMax - 61.
    if (side(Kind::Color)) return kMax - 50 - random.Range(1, 5);
    if (side(Kind::Big)) return kMax - 60 - random.Range(1, 5);
    if (side(Kind::Line)) return kMax - 70 - random.Range(1, 5);
    if (side(Kind::Fly)) return kMax - 80 - random.Range(1, 5);
    // Only moves from AddIfMatch carry a shape; swaps and taps of bombs go past this.
    if (const auto& shape = result.MatchPoint) {
        if (shape->IsColorBomb()) return kMax - 100;
        if (shape->IsBigBomb()) return kMax - 101;
        if (shape->IsFlyBomb() || shape->IsHorizontalBomb() || shape->IsVerticalBomb()) return kMax - 102;
    }
    const std::size_t others = result.otherGrids ? result.otherGrids->size() : 0;
    LevelRulesSeams* rules = RulesSeamsOf(board);
    if (main && others >= 3 && main->Element && rules &&
        rules->HasTarget(WithoutClone(main->Element->gameObject().name())))
        return kMax - 300;
    if (to && result.otherGrids) {
        // Ranks a move that touches grassland and other cells at once. If `to` is off the grass
        // and one of three other cells is on it, grass is 1 of 4 and the move ranks; with 0 of 4
        // or 4 of 4 it does not.
        int grass = to->IsGrasslandGrid ? 1 : 0, total = 1;
        for (const auto& cell : *result.otherGrids) {
            if (!cell) continue;
            ++total;
            if (cell->IsGrasslandGrid) ++grass;
        }
        if (grass > 0 && grass < total) return kMax - 400;
    }
    // One point for the main cell and one for each other cell: with three others the move scores
    // 4.
    return (main ? 1 : 0) + int(others);
}

std::optional<HintResult> BoardHint::FindBestHintResult(BoardSprite& board) {
    const std::vector<HintResult>& results = FindHints(board);
    if (results.empty()) return std::nullopt;
    // Each move is scored once, before the sort, because Score draws random numbers and a
    // comparison calling it anew could contradict itself.
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t i = 0; i < results.size(); ++i)
        ranked.emplace_back(Score(board, results[i], board.world().random()), i);
    // Being stable, the sort leaves moves of equal score in search order, so the one found first
    // wins.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    // The move is copied out, since the list on the board is overwritten by the next search.
    return results[ranked.front().second];
}

std::optional<HintResult> BoardHint::FindBestHintResult() {
    BoardSprite* owner = board.get();
    return owner ? FindBestHintResult(*owner) : std::nullopt;
}

// Without a tween manager nothing is animated, yet the cells are still returned. A null main cell
// returns before the current hint is stopped.
std::vector<BaseGrid*> BoardHint::StartHintResult(BoardSprite& board, BaseGrid* mainGrid, BaseGrid* toGrid,
                                                  const std::vector<BaseGrid*>* grids) {
    if (!mainGrid) return {};
    board.StopSubscriptionHint();
    engine::TweenManager* tweens = TweensOf(board);
    if (BaseElement* piece = mainGrid->Element.get(); piece && tweens) {
        engine::Transform& t = piece->transform();
        const int64_t tag = TagOf(piece->gameObject());
        t.SetLocalScale({1, 1, 1});
        Glow(t, tag);
        if (toGrid) {
            // The target's place in the main cell's own space gives the direction of the sway.
            // With a neighbour 100 units to the right the piece goes to 20, back to 15, out to 20
            // and home to 0.
            const engine::Vec3 v =
                mainGrid->transform().InverseTransformPoint(toGrid->transform().position());
            tweens->CreateSequence()
                .Append(engine::LocalMove(t, v * 0.2f, 0.35f))
                .Append(engine::LocalMove(t, v * 0.15f, 0.2f))
                .Append(engine::LocalMove(t, v * 0.2f, 0.2f))
                .Append(engine::LocalMove(t, {0, 0, 0}, 0.35f))
                .AppendInterval(0.5f)
                .SetLoops(-1)
                .SetId(tag);
        } else {
            Pulse(*tweens, t, tag, false);
        }
        piece->UpdateLayer(kHintOrder);
    }
    std::vector<BaseGrid*> animated{mainGrid};
    if (!grids) return animated;
    for (BaseGrid* cell : *grids) {
        animated.push_back(cell);
        // A null cell, one no longer alive or an empty one stays in the returned list but gets no
        // animation.
        BaseElement* piece = cell && cell->IsAlive() ? cell->Element.get() : nullptr;
        if (!piece || !tweens) continue;
        const int64_t tag = TagOf(piece->gameObject());
        piece->transform().SetLocalScale({1, 1, 1});
        Glow(piece->transform(), tag);
        Pulse(*tweens, piece->transform(), tag, true);
        piece->UpdateLayer(kHintOrder);
    }
    return animated;
}

void BoardHint::StartHintResult(const std::optional<HintResult>& result) {
    BoardSprite* owner = board.get();
    if (!result || !owner) return;
    std::vector<BaseGrid*> others;
    if (result->otherGrids) {
        for (const auto& cell : *result->otherGrids) others.push_back(cell.get());
    }
    std::vector<BaseGrid*> animated = StartHintResult(*owner, result->MainGrid.get(), result->ToGrid.get(),
                                                      result->otherGrids ? &others : nullptr);
    // StopHintStep works from this list. It is empty, and no hint counts as running, when the
    // result had no main cell.
    LastTipsGrids.assign(animated.begin(), animated.end());
    isHinting = !LastTipsGrids.empty();
}

// Stopping first drops a wait under way and a hint on show, so the idle time counts from zero
// again.
void BoardHint::StartSubscriptionHint() {
    StopSubscriptionHint();
    if (!isHinting) _StartHintCoroutine = StartRoutine(IdleWait());
}

void BoardHint::StopSubscriptionHint() {
    if (_StartHintCoroutine) StopRoutine(_StartHintCoroutine);
    _StartHintCoroutine = {};
    StopHintStep();
}

// Must run while the hinted pieces still stand in their cells: the tweens are found through the
// piece now in each cell, and they loop until killed.
void BoardHint::StopHintStep() {
    engine::TweenManager* tweens = TweensOf(*this);
    if (tweens) tweens->Kill(engine::TweenId(std::string(kShovelTween)));
    for (const auto& handle : LastTipsGrids) {
        BaseGrid* cell = handle.get();
        BaseElement* piece = cell ? cell->Element.get() : nullptr;
        if (!piece) continue;
        // A sway stopped midway would leave the piece off the centre of its cell.
        piece->transform().SetLocalPosition({0, 0, 0});
        if (engine::Transform* tip = piece->transform().Find("tip")) tip->gameObject().SetActive(false);
        if (tweens) tweens->Kill(engine::TweenId(TagOf(piece->gameObject())));
    }
    isHinting = false;
}

// Shows at most one hint per start. The board is looked at only at the end of each wait, so if it
// is busy at 5 s and settles at 6 s, the hint comes at 10 s.
engine::Routine BoardHint::IdleWait() {
    for (;;) {
        co_await engine::WaitForSeconds{kIdleSeconds};
        BoardSprite* owner = board.get();
        if (!owner) co_return;
        if (!owner->IsStepCompleted(true) || !owner->Seams().IsStepable()) continue;
        // The shovel hint takes the place of a move hint, so it is asked first.
        if (ShovelHelper()) co_return;
        StartHintResult(FindBestHintResult());
        co_return;
    }
}

// Returns true when the shovel hint applies. The old pulse is killed before UsingShovel is asked,
// so it ends even when the answer is now no.
bool BoardHint::ShovelHelper() {
    BoardSprite* owner = board.get();
    LevelRulesSeams* rules = owner ? RulesSeamsOf(*owner) : nullptr;
    if (!rules || rules->LastPlayLevel() < kShovelLevel) return false;
    engine::TweenManager* tweens = TweensOf(*this);
    if (tweens) tweens->Kill(engine::TweenId(std::string(kShovelTween)));
    if (!rules->UsingShovel()) return false;
    // Set before the button is looked up: without a button or tween manager nothing pulses, but
    // the hint still counts as given and no move is shown.
    isHinting = true;
    if (engine::Transform* button = rules->ShovelButton(); button && tweens) {
        button->SetLocalScale({1, 1, 1});
        tweens->CreateSequence()
            .Append(engine::Scale(*button, 1.05f, 0.25f))
            .Append(engine::Scale(*button, 1.f, 0.15f))
            .SetLoops(-1)
            .SetId(std::string(kShovelTween));
    }
    return true;
}

}  // namespace kestova
