/*
 * Picks a move from the board's hints, skips those the board has turned down, and plays the pick
 * as a swap or a double tap. Choose reads the refusals that Refused stores and Taken clears, so a
 * caller reports the outcome of one move before it asks for the next. The settled test stands
 * apart and keeps no state.
 */
#include "board/boosters/AutoMoves.h"

#include <algorithm>

#include "board/engine/BoardGravity.h"
#include "board/engine/BoardHint.h"
#include "board/engine/BoardSprite.h"
#include "board/model/BaseGrid.h"
#include "engine/core/World.h"

namespace kestova {
namespace {

// Identifies a move by position. Without a target the main cell is repeated, so a double tap at
// (2, 3) gives {(2, 3), (2, 3)}. Order counts: the same swap from its other cell is another pair.
// Callers check MainGrid first, as it is read unchecked.
std::pair<Point, Point> Cells(const HintResult& move) {
    const BaseGrid* main = move.MainGrid.get();
    const BaseGrid* to = move.ToGrid.get();
    return {main->Point, to ? to->Point : main->Point};
}

}  // namespace

bool IsBoardSettled(BoardSprite& board) {
    return !board.isSteping && BoardGravity(board).IsStepCompleted(false);
}

bool AutoMoves::IsRefused(const HintResult& move) const {
    if (!move.MainGrid) return true;
    return std::find(refused_.begin(), refused_.end(), Cells(move)) != refused_.end();
}

void AutoMoves::Refused(const HintResult& move) {
    if (move.MainGrid) refused_.push_back(Cells(move));
}

std::optional<HintResult> AutoMoves::Choose(BoardSprite& board) const {
    const std::vector<HintResult>& all = BoardHint::FindHints(board);
    if (policy_ == MovePolicy::Random) {
        std::vector<const HintResult*> open;
        for (const HintResult& move : all) {
            if (!IsRefused(move)) open.push_back(&move);
        }
        if (open.empty()) return std::nullopt;
        return *open[std::size_t(board.world().random().Range(0, int(open.size())))];
    }
    // Every move is scored once, so that the draws the scores take stay the same whatever is refused.
    std::vector<std::pair<int, std::size_t>> ranked;
    for (std::size_t i = 0; i < all.size(); ++i)
        ranked.emplace_back(BoardHint::Score(board, all[i], board.world().random()), i);
    // Stable, so equal scores keep their search order: scores 5, 9, 9 are tried as indices 1, 2,
    // 0.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const auto& x, const auto& y) { return x.first > y.first; });
    for (const auto& [score, index] : ranked) {
        if (!IsRefused(all[index])) return all[index];
    }
    return std::nullopt;
}

void AutoMoves::Play(BoardSprite& board, const HintResult& move) {
    BaseGrid* main = move.MainGrid.get();
    if (!main) return;
    if (BaseGrid* to = move.ToGrid.get())
        board.SwapMatched(main, to);
    else
        board.DoubleClickGrid(*main);
}

}  // namespace kestova
