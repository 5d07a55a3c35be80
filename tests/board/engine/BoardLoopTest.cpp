// The main loop's step events and the backstop scan, on the fixed-step clock.
#include <gtest/gtest.h>

#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {
namespace {

// Each letter appears once in every row and column, so the board starts without a line.
const std::vector<std::string> kSmall = {"A B C", "B C A", "C A B"};

// Collects step events in order. The handlers keep this object's address, so a log must not be
// moved once Watch has run.
struct StepLog {
    std::vector<std::string> events;
    void Watch(BoardSprite& board, TestScene& scene) {
        board.OnStepStart.Subscribe(board, [this] { events.push_back("OnStepStart"); });
        board.OnStepEnd.Subscribe(board, [this, &scene] {
            events.push_back("OnStepEnd");
            // Also written to the scene's list, so the step end can be ordered against
            // UpdateCheese and StartShuffle.
            scene.calls.push_back("OnStepEnd");
        });
    }
};

TEST(BoardLoop, MoveEndsOnFirstSettledPassAfterAnUnsettledOne) {
    BoardFixture f;
    int unsettledPasses = 0;
    // Each query uses up one count: with 3 set it answers false three times and true on the
    // fourth, one query per frame.
    f.scene->settled = [&] { return unsettledPasses-- <= 0; };
    BoardSprite& board = f.Open(kSmall);
    StepLog log;
    log.Watch(board, *f.scene);
    f.headless.RunFrames(3);
    // Clears what the opening frames recorded, so the order checked below belongs to this move.
    f.scene->calls.clear();

    board.OnStartSwapChanged();
    EXPECT_EQ(log.events, std::vector<std::string>{"OnStepStart"});
    EXPECT_TRUE(board.isSteping);
    unsettledPasses = 3;
    f.headless.RunFrames(3);
    // Three unsettled passes have been seen but no settled one since, so the move is still open.
    EXPECT_TRUE(board.isStepinging);
    EXPECT_EQ(log.events.size(), 1u);
    f.headless.RunFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"OnStepStart", "OnStepEnd"}));
    EXPECT_FALSE(board.isSteping);
    EXPECT_FALSE(board.isStepinging);
    // Cheese growth comes before the step end, the no-move check after it.
    std::vector<std::string> order(f.scene->calls.end() - 3, f.scene->calls.end());
    EXPECT_EQ(order, (std::vector<std::string>{"UpdateCheese", "OnStepEnd", "StartShuffle"}));
    // Further settled passes must not end the same move twice.
    f.headless.RunFrames(10);
    EXPECT_EQ(log.events.size(), 2u);
}

// A settled board is not enough to end a move: after 120 settled frames only the start has been
// logged, and it takes one unsettled pass followed by a settled one to close it.
TEST(BoardLoop, MoveSettledOnEveryPassWaitsForAnUnsettledPass) {
    BoardFixture f;
    bool calm = true;
    f.scene->settled = [&] { return calm; };
    BoardSprite& board = f.Open(kSmall);
    StepLog log;
    log.Watch(board, *f.scene);
    f.headless.RunFrames(2);

    board.OnStartSwapChanged();
    f.headless.RunFrames(120);
    EXPECT_EQ(log.events, std::vector<std::string>{"OnStepStart"});
    calm = false;
    f.headless.RunFrames(1);
    calm = true;
    f.headless.RunFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"OnStepStart", "OnStepEnd"}));
}

// The unsettled pass is remembered through the two settled frames before the move, so the move
// ends on its very first pass.
TEST(BoardLoop, UnsettledPassBeforeTheMoveCounts) {
    BoardFixture f;
    bool calm = false;
    f.scene->settled = [&] { return calm; };
    BoardSprite& board = f.Open(kSmall);
    StepLog log;
    log.Watch(board, *f.scene);
    f.headless.RunFrames(2);
    calm = true;
    f.headless.RunFrames(2);
    EXPECT_TRUE(log.events.empty());

    board.OnStartSwapChanged();
    f.headless.RunFrames(1);
    EXPECT_EQ(log.events, (std::vector<std::string>{"OnStepStart", "OnStepEnd"}));
}

TEST(BoardLoop, BackstopScanRunsEveryTwoSecondsFromTheStart) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A _ C"});
    const int start = f.world().time().frameCount;
    f.scene->shuffles.clear();  // the level start's own shuffle
    // The extra 0.05 seconds carries the run past the third scan at frame 360.
    f.headless.RunSeconds(6.05);

    // Two seconds are 120 frames; the empty cell is left out of the scan.
    ASSERT_EQ(f.scene->shuffles.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(f.scene->shuffles[std::size_t(i)], start + 120 * (i + 1));
    // Three scans over two pieces, at columns 0 and 2, make six entries.
    ASSERT_EQ(f.scene->detections.size(), 6u);
    EXPECT_EQ(f.scene->detections[0], std::make_pair(start + 120, Point(0, 0)));
    EXPECT_EQ(f.scene->detections[1], std::make_pair(start + 120, Point(0, 2)));
    (void)board;
}

TEST(BoardLoop, BackstopScanSkipsWhileEffectsExistAndShufflesWhenUnsettled) {
    BoardFixture f;
    f.Open({"A B"});
    f.scene->shuffles.clear();
    f.scene->effects = true;
    // Spans the scan times at two and four seconds, both of which are skipped without a shuffle or
    // a detection.
    f.headless.RunSeconds(4.05);
    EXPECT_TRUE(f.scene->shuffles.empty());
    EXPECT_TRUE(f.scene->detections.empty());

    f.scene->effects = false;
    f.scene->settled = [] { return false; };
    f.headless.RunSeconds(2.0);
    // One more scan falls within these two seconds. An unsettled board gets the shuffle call but
    // no cell detections.
    EXPECT_EQ(f.scene->shuffles.size(), 1u);
    EXPECT_TRUE(f.scene->detections.empty());
}

TEST(BoardLoop, DestoryBoardRemovesTheBoardObjectsAfterTheShrink) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A B"});
    // The tap creates the selection marker, so its removal can be checked afterwards.
    f.Tap(0, 0);
    ASSERT_TRUE(board._SelectLastGrid);
    // Handles turn false once their object is destroyed, so they can be tested after the board
    // reference is no longer usable.
    engine::Handle<engine::GameObject> holder(&board.transform().parent()->gameObject());
    engine::Handle<BoardSprite> alive(&board);

    board.DestoryBoard(0.3f);
    EXPECT_FALSE(board._SelectLastGrid);
    // The marker goes at once, but the board's parent object lasts through the 0.3 second shrink:
    // still there at 0.25, gone by 0.35.
    f.headless.RunSeconds(0.25);
    EXPECT_TRUE(holder);
    f.headless.RunSeconds(0.1);
    EXPECT_FALSE(holder);
    EXPECT_FALSE(alive);
}

}  // namespace
}  // namespace kestova::test
