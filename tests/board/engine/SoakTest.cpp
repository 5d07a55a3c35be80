/*
 * Plays random swaps on levels 1 to 40 and requires the board to come to rest after each one. The
 * test opens a level, then repeats three steps: PickSwap finds a swap the board would accept, the
 * board carries it out, and the headless engine is stepped until gravity reports its step
 * complete. If the frame budget runs out first, Unsettled turns the state of the window into the
 * failure text. PickSwap draws from the random source of the fixture's own world.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "board/engine/BoardGravity.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

// Longest a move may keep the board unsettled, in game seconds.
constexpr float kMoveLimit = 20;

int SoakMoves() {
    const char* moves = std::getenv("KESTOVA_SOAK_MOVES");
    // Unset gives 50 moves. Text that is not a number, zero and negative values end up as 1, so
    // the loop still tries a move.
    return moves ? std::max(1, std::atoi(moves)) : 50;
}

// A random adjacent swap of the window that makes a move, or none when the board offers none.
std::optional<std::pair<BaseGrid*, BaseGrid*>> PickSwap(PartsFixture& f) {
    std::vector<std::pair<BaseGrid*, BaseGrid*>> pairs;
    for (BaseGrid* cell : f.board->GetVisableGrids2()) {
        // Looking just at the next column and the next row lists an adjacent pair once, not once
        // from each side.
        for (Point next : {cell->Point.AddCol(1), cell->Point.AddRow(1)}) {
            if (BaseGrid* other = f.board->GetVisableGrid(next)) pairs.emplace_back(cell, other);
        }
    }
    engine::Random& random = f.world().random();
    while (!pairs.empty()) {
        // The result is used directly as an index, so the upper bound must be exclusive: three
        // pairs allow 0, 1 or 2.
        const std::size_t at = std::size_t(random.Range(0, int(pairs.size())));
        auto [a, b] = pairs[at];
        if (f.board->GetSwapStyle(a, b) == BoardSprite::SwapStyle::Success) return pairs[at];
        // Dropping the rejected pair keeps it from being drawn again and guarantees that the loop
        // ends.
        pairs.erase(pairs.begin() + std::ptrdiff_t(at));
    }
    return std::nullopt;
}

// What keeps the window from settling, cell by cell.
std::string Unsettled(PartsFixture& f) {
    std::ostringstream out;
    const GridTable& g = *f.board->GetVisableGrids();
    for (int r = 0; r < g.rows(); ++r) {
        for (int c = 0; c < g.cols(); ++c) {
            BaseGrid* cell = g.At(r, c);
            if (!cell) continue;
            std::string why;
            if (cell->IsAnimation()) why += " busy";
            if (!f.board->IsStay(r, c, g)) why += " falling";
            if (cell->IsEmpty() && cell->IsCreator()) why += " unfilled";
            if (why.empty()) continue;
            out << "\n  (" << r << "," << c << ") " << (cell->Element ? cell->Element->gameObject().name() : "-")
                << why;
            if (BaseElement* piece = cell->Element.get()) {
                if (auto* marks = piece->Animations(AnimationStyle::ProhibitMatchable)) {
                    for (const auto& mark : *marks) out << " [" << mark << "]";
                }
            }
        }
    }
    return out.str();
}

class Soak : public ::testing::TestWithParam<int> {};

TEST_P(Soak, RandomMovesAlwaysSettle) {
    const int level = GetParam();
    PartsFixture f(std::uint64_t(1000 + level));
    ASSERT_TRUE(f.OpenShipped(level)) << "level " << level;
    const int moves = SoakMoves();
    int made = 0;
    for (; made < moves; ++made) {
        auto swap = PickSwap(f);
        if (!swap) break;
        f.board->SwapMatched(swap->first, swap->second);
        int frames = 0;
        // 20 game seconds at 60 steps a second make 1200 frames.
        const int limit = int(kMoveLimit * 60);
        for (; frames < limit; ++frames) {
            f.headless.Step();
            // The earliest exit is at frames 3, after four steps, so a board that has not yet
            // reacted to the swap is not taken for a settled one. Leaving by break skips the
            // increment and keeps frames below limit, which is what the assertion after the loop
            // tests.
            if (frames > 2 && !f.board->isSteping && BoardGravity(*f.board).IsStepCompleted(false)) break;
        }
        ASSERT_LT(frames, limit) << "level " << level << " move " << made << " left the board unsettled:" << Unsettled(f);
    }
    // A board that offered no move at all is a shuffle's job, not gravity's.
    EXPECT_GT(made, 0) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, Soak, ::testing::Range(1, 41));

}  // namespace
}  // namespace kestova::test
