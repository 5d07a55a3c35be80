#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/boosters/MyBoosterHelper.h"
#include "board/model/BaseGrid.h"
#include "board/model/BombPieces.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

// A 5 x 5 board with no three in a row, so that only the effect clears.
const std::vector<std::string> kBoard = {"A B C D E", "B C D E A", "C D E A B", "D E A B C", "E A B C D"};

struct Placed {
    int row, col;
    std::string piece;
};

void Place(PartsFixture& f, const std::vector<Placed>& pieces) {
    for (const Placed& p : pieces) f.Cell(p.row, p.col)->UpdateElement({0, 0, 0}, "Elements/" + p.piece + ".prefab", "");
}

struct SingleCase {
    const char* name;
    std::vector<Placed> pieces;
    int row, col;
    std::vector<std::string> after;
};

TEST(SpecialEffects, AFiredPieceClearsItsReach) {
    const std::vector<SingleCase> cases = {
        {"bomb in the middle",
         {{2, 2, "Bomb"}},
         2,
         2,
         {"A _ _ _ E", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "E _ _ _ D"}},
        {"bomb in a corner",
         {{0, 0, "Bomb"}},
         0,
         0,
         {"_ _ _ D E", "_ _ _ E A", "_ _ E A B", "D E A B C", "E A B C D"}},
        {"column line",
         {{2, 1, "VerticalBomb"}},
         2,
         1,
         {"A _ C D E", "B _ D E A", "C _ E A B", "D _ A B C", "E _ B C D"}},
        {"row line",
         {{3, 4, "HorizontalBomb"}},
         3,
         4,
         {"A B C D E", "B C D E A", "C D E A B", "_ _ _ _ _", "E A B C D"}},
        {"bomb reaching a row line sets it off",
         {{0, 0, "Bomb"}, {2, 1, "HorizontalBomb"}},
         0,
         0,
         {"_ _ _ D E", "_ _ _ E A", "_ _ _ _ _", "D E A B C", "E A B C D"}},
        {"colour bomb takes the commonest colour, first seen on a tie",
         {{2, 2, "ColorBomb2"}},
         2,
         2,
         {"_ B C D E", "B C D E _", "C D _ _ B", "D E _ B C", "E _ B C D"}},
    };
    for (const SingleCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(kBoard));
        Place(f, c.pieces);
        MyBoosterHelper::CreateBooster(*f.board, "step", *f.Cell(c.row, c.col));
        EXPECT_EQ(f.Snapshot(5, 5), c.after);
    }
}

struct PairCase {
    const char* name;
    std::vector<Placed> pieces;
    std::vector<std::string> after;
};

TEST(SpecialEffects, ASwappedPairClearsTheCombinedReach) {
    // The pair is always (2, 1) swapped onto (2, 2).
    const std::vector<PairCase> cases = {
        {"two colour bombs wipe the board",
         {{2, 1, "ColorBomb2"}, {2, 2, "ColorBomb2"}},
         {"_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _"}},
        {"colour bomb with a plain piece clears that piece's colour",
         {{2, 1, "ColorBomb2"}},
         {"A B C D _", "B C D _ A", "C _ _ A B", "D _ A B C", "_ A B C D"}},
        {"two bombs make the big blast",
         {{2, 1, "Bomb"}, {2, 2, "Bomb"}},
         {"_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _"}},
        {"line with a bomb fires three rows and three columns",
         {{2, 1, "VerticalBomb"}, {2, 2, "Bomb"}},
         {"A _ _ _ E", "_ _ _ _ _", "_ _ _ _ _", "_ _ _ _ _", "E _ _ _ D"}},
        {"two lines fire a row and a column",
         {{2, 1, "VerticalBomb"}, {2, 2, "VerticalBomb"}},
         {"A B _ D E", "B C _ E A", "_ _ _ _ _", "D E _ B C", "E A _ C D"}},
        {"line with a plain piece fires only the line",
         {{2, 1, "HorizontalBomb"}},
         {"A B C D E", "B C D E A", "_ _ _ _ _", "D E A B C", "E A B C D"}},
    };
    for (const PairCase& c : cases) {
        SCOPED_TRACE(c.name);
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(kBoard));
        Place(f, c.pieces);
        MyBoosterHelper::CreateBooster(*f.board, *f.Cell(2, 1), *f.Cell(2, 2));
        EXPECT_EQ(f.Snapshot(5, 5), c.after);
    }
}

TEST(SpecialEffects, FlyBombClearsItsCrossAndAtMostOneMoreCell) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level(kBoard));
    Place(f, {{2, 2, "FlyBomb"}});
    MyBoosterHelper::CreateBooster(*f.board, "step", *f.Cell(2, 2));
    int empty = 0;
    for (const std::string& line : f.Snapshot(5, 5)) empty += int(std::count(line.begin(), line.end(), '_'));
    EXPECT_GE(empty, 5);
    EXPECT_LE(empty, 6);
    for (Point p : {Point(2, 2), Point(1, 2), Point(3, 2), Point(2, 1), Point(2, 3)})
        EXPECT_FALSE(f.Cell(p.row, p.col)->Element) << p.row << "," << p.col;
}

TEST(SpecialEffects, ALineWithoutADirectionFiresNothingButStillLeaves) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level(kBoard));
    Place(f, {{2, 2, "VerticalBomb"}});
    auto* line = dynamic_cast<LineBomb*>(f.Cell(2, 2)->Element.get());
    ASSERT_NE(line, nullptr);
    line->isVertical = line->isHorizontal = false;
    MyBoosterHelper::CreateBooster(*f.board, "step", *f.Cell(2, 2));
    EXPECT_EQ(f.Snapshot(5, 5),
              (std::vector<std::string>{"A B C D E", "B C D E A", "C D _ A B", "D E A B C", "E A B C D"}));
}

TEST(SpecialEffects, TheBoardSettlesAfterAFiredPiece) {
    PartsFixture f;
    f.Open(PartsFixture::Level({"* * * * *", "A B C D E", "B C D E A", "C D E A B"},
                               {{0, "ABCDEF"}, {1, "BCDEFA"}, {2, "CDEFAB"}, {3, "DEFABC"}, {4, "EFABCD"}}));
    Place(f, {{2, 2, "Bomb"}});
    MyBoosterHelper::CreateBooster(*f.board, "step", *f.Cell(2, 2));
    f.scene->UpdateDrop(*f.board);
    EXPECT_TRUE(f.Settle(10));
}

}  // namespace
}  // namespace kestova::test
