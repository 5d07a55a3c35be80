// The automatic players' move choice: refused moves are skipped until the board takes one.
#include <gtest/gtest.h>

#include "board/boosters/AutoMoves.h"
#include "board/engine/BoardSprite.h"
#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {
namespace {

// Dereferences the optional and its MainGrid unchecked, so callers assert that a move exists
// first.
Point MainOf(const std::optional<HintResult>& move) { return move->MainGrid->Point; }

TEST(AutoMoves, ARefusedMoveGivesWayToTheNextUntilAMoveIsTaken) {
    for (MovePolicy policy : {MovePolicy::Greedy, MovePolicy::Random}) {
        SCOPED_TRACE(policy == MovePolicy::Greedy ? "greedy" : "random");
        BoardFixture f;
        // Two moves: the apple at (1,1) up, and the cake at (2,1) up.
        BoardSprite& board = f.Open({"A B A", "C A C", "B C B"});
        // Moves are chosen only once the board rests; nothing is swapped afterwards, so both moves
        // stay possible throughout.
        ASSERT_TRUE(IsBoardSettled(board));
        AutoMoves moves(policy);
        std::optional<HintResult> first = moves.Choose(board);
        ASSERT_TRUE(first);
        // Random may start with either move, so only Greedy has a fixed first answer.
        if (policy == MovePolicy::Greedy) {
            EXPECT_EQ(MainOf(first), (Point{1, 1})) << "the hint's best move";
        }
        moves.Refused(*first);
        std::optional<HintResult> second = moves.Choose(board);
        ASSERT_TRUE(second);
        EXPECT_NE(MainOf(second), MainOf(first));
        moves.Refused(*second);
        EXPECT_FALSE(moves.Choose(board)) << "every move turned down: none left to try";
        // The board has not changed, so after this call the same two moves are on offer again.
        moves.Taken();
        EXPECT_TRUE(moves.Choose(board)) << "a taken move forgets the refusals";
    }
}

TEST(AutoMoves, TheWatchdogTripsOnAnUnsettledOrIdleBoard) {
    struct Case {
        const char* name;
        std::vector<bool> settledFrames;  // one per frame, a move taken after frame `moveAfter`
        // -1 matches no frame index, so no move is taken.
        int moveAfter;
        bool tripped;
    } const cases[] = {
        {"unsettled for the limit", {false, false, false}, -1, true},
        {"settled in between", {false, false, true}, 0, false},
        {"idle for the limit", {true, true, true}, -1, true},
        {"a move resets both", {false, false, false}, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The limit equals the three frames in a case, so one break in a run is enough to prevent
        // a trip.
        BoardWatchdog watchdog(3);
        for (int i = 0; i < int(c.settledFrames.size()); ++i) {
            watchdog.Frame(c.settledFrames[std::size_t(i)]);
            // With moveAfter 1 the move follows the second unsettled frame, leaving a run of one
            // frame, below the limit of 3.
            if (i == c.moveAfter) watchdog.MoveTaken();
        }
        EXPECT_EQ(watchdog.Tripped(), c.tripped);
    }
}

}  // namespace
}  // namespace kestova::test
