/*
 * Plays small lettered levels to pin down when cheese spreads and how walls break. One cheese test
 * makes a real swap and lets the board settle, while the others open a still board and call
 * CheeseGrowth directly. The wall tests call WallBreaker by area or by side, then compare the
 * remaining locks and the score.
 */
#include <gtest/gtest.h>

#include "board/engine/CheeseGrowth.h"
#include "board/engine/WallBreaker.h"
#include "board/model/SimpleExtras.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

int CheeseCount(PartsFixture& f, int rows, int cols) {
    int n = 0;
    for (const std::string& line : f.Snapshot(rows, cols)) n += int(std::count(line.begin(), line.end(), 'K'));
    return n;
}

TEST(Cheese, AMoveThatHitsNoCheeseGrowsItByOneCell) {
    PartsFixture f;
    f.Open(PartsFixture::Level({"* * * * *", "E B C D K", "D A E F B", "A B A C D"},
                               {{0, "FAB"}, {1, "CDE"}, {2, "DEF"}, {3, "EFA"}, {4, "F"}}));
    ASSERT_EQ(CheeseCount(f, 4, 5), 1);
    // The swap puts A at (3,1), completing A A A in the bottom row. Those cells do not touch the
    // cheese at (1,4), so the move counts as a miss and the cheese grows from 1 to 2.
    f.Swap(2, 1, 3, 1);
    ASSERT_TRUE(f.Settle(10));
    f.headless.RunSeconds(0.2);
    EXPECT_EQ(CheeseCount(f, 4, 5), 2);
    EXPECT_FALSE(f.board->Cheesing);
}

TEST(Cheese, CheeseWithNoOpenNeighbourDoesNotGrow) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"K X", "X A"}));
    // The flag is raised by hand because no move is played; UpdateCheese must lower it even when
    // nothing could grow. The lone A touches the cheese diagonally, which does not count as a
    // neighbour.
    f.board->Cheesing = true;
    CheeseGrowth(*f.board).UpdateCheese();
    EXPECT_EQ(CheeseCount(f, 2, 2), 1);
    EXPECT_FALSE(f.board->Cheesing);
}

TEST(Cheese, AWallKeepsTheCheeseFromTheCellBehindIt) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"K+TrumpWallRight A", "X X"}));
    CheeseGrowth(*f.board).CreatorCheese();
    EXPECT_EQ(f.Snapshot(2, 2), (std::vector<std::string>{"K A", "X X"}));
}

TEST(Walls, AnAreaBreaksTheWallsInsideItAndScoresOnlyTheDownWalls) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A+TrumpWallDown+TrumpWallRight B+TrumpWallDown", "C D"}));
    const int before = f.board->AnalyticsScore();
    WallBreaker(*f.board).DestoryWalls(std::vector<Point>{{0, 0}, {1, 0}, {0, 1}});
    f.headless.RunSeconds(0.5);
    EXPECT_FALSE(f.Cell(0, 0)->IsDirectionLock(LockDirection::Down));
    EXPECT_FALSE(f.Cell(0, 0)->IsDirectionLock(LockDirection::Right));
    // (1,1) is not in the area, so the wall above it stands.
    EXPECT_TRUE(f.Cell(0, 1)->IsDirectionLock(LockDirection::Down));
    // Two walls fell, both on (0,0), but the right one adds nothing, so the difference is 1.
    EXPECT_EQ(f.board->AnalyticsScore() - before, 1);
}

TEST(Walls, ASideBreaksTheNeighboursWall) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A+TrumpWallDown B", "C D+TrumpWallRight"}));
    WallBreaker walls(*f.board);
    walls.DestoryWalls(f.Cell(1, 0), Direction::Up);
    // This starts from column 2, beyond the two columns laid out, and D's right wall must survive
    // it.
    walls.DestoryWalls(f.Cell(1, 2), Direction::Left);
    walls.DestoryWalls(f.Cell(0, 1), Direction::Left);
    f.headless.RunSeconds(0.5);
    EXPECT_FALSE(f.Cell(0, 0)->IsDirectionLock(LockDirection::Down));
    EXPECT_TRUE(f.Cell(1, 1)->IsDirectionLock(LockDirection::Right));
    EXPECT_EQ(f.board->AnalyticsScore(), 1);
}

}  // namespace
}  // namespace kestova::test
