// The moves of a player without hands: the settled test, the move choice with the board's refusals
// remembered, and the watchdog that gives up on a board that never settles or never takes a move.
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "board/model/BaseGrid.h"
#include "board/model/MatchPoint.h"
#include "framework/Point.h"

namespace kestova {

class BoardSprite;

enum class MovePolicy { Random, Greedy };

// Nothing is falling, clearing or swapping; open matches do not count.
bool IsBoardSettled(BoardSprite& board);

class AutoMoves {
public:
    explicit AutoMoves(MovePolicy policy = MovePolicy::Greedy) : policy_(policy) {}

    // The policy's move among those the board has not turned down since its last taken move; none
    // when there is no such move. Greedy takes the hint's ranking, best first, ties in search order.
    std::optional<HintResult> Choose(BoardSprite& board) const;
    // Plays the move as the player would: a swap, or a double tap when it has no target cell.
    static void Play(BoardSprite& board, const HintResult& move);
    // The board counted the move: refusals are forgotten, as the board has changed.
    void Taken() { refused_.clear(); }
    // The board turned the move down: the next choice skips it.
    void Refused(const HintResult& move);
    bool IsRefused(const HintResult& move) const;

private:
    MovePolicy policy_;
    std::vector<std::pair<Point, Point>> refused_;
};

// Counts frames; trips once the board has stayed unsettled, or gone without a taken move, for the limit.
class BoardWatchdog {
public:
    explicit BoardWatchdog(int limitFrames) : limit_(limitFrames) {}

    // After every frame, with the settled test of that frame.
    void Frame(bool settled) {
        ++sinceMove_;
        unsettled_ = settled ? 0 : unsettled_ + 1;
    }
    void MoveTaken() { sinceMove_ = unsettled_ = 0; }
    bool Tripped() const { return unsettled_ >= limit_ || sinceMove_ >= limit_; }
    int FramesSinceMove() const { return sinceMove_; }
    int limit() const { return limit_; }

private:
    int limit_;
    int unsettled_ = 0;
    int sinceMove_ = 0;
};

}  // namespace kestova
