// Fall rules and cell predicates on small boards, with through cells, walls, portals and frozen pieces.
#include <gtest/gtest.h>

#include "board/model/SimpleExtras.h"
#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {
namespace {

// FindDropIndex answers with the row where the piece would come to rest, or -1 when it cannot
// fall. In the first case the through cell in row 1 is passed over and the answer is 2; with
// nothing beneath it, a through cell is no resting place.
TEST(FallRules, StraightFallTarget) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int expected;
    };
    const Case cases[] = {
        {"through cell above an empty cell", {"A", "T", "_"}, 2},
        {"through cell at the bottom", {"A", "T"}, -1},
        {"wall under the piece", {"A+TrumpWallDown", "_"}, -1},
        {"cell below holds a piece", {"A", "B"}, -1},
        {"placeholder below", {"A", "V"}, -1},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        BoardSprite& board = f.Open(c.rows);
        EXPECT_EQ(board.FindDropIndex(0, 0, board.grids), c.expected) << c.what;
    }
    BoardFixture busy;
    BoardSprite& board = busy.Open({"A", "_"});
    // The mark sits on the empty cell, not on the piece: a busy target is enough to refuse the
    // fall.
    busy.Cell(1, 0)->AppendAnimation(AnimationStyle::ProhibitMatchable, "test");
    EXPECT_EQ(board.FindDropIndex(0, 0, board.grids), -1);
}

TEST(FallRules, DiagonalFallsGiveWay) {
    // The blocker above the hole cannot feed it, so a diagonal neighbour may slide in: the upper-left first.
    BoardFixture f;
    // Both A at (0,0) and B at (0,2) border the hole at (1,1). Allowing both would send two pieces
    // to one cell, so B has to stay.
    BoardSprite& board = f.Open({"A X B", "C _ D", "E F A"});
    const GridTable& g = board.grids;
    EXPECT_TRUE(board.IsRightDownEnable(0, 0, g));
    EXPECT_FALSE(board.IsLeftDownEnable(0, 2, g));
    EXPECT_FALSE(board.IsStay(0, 0, g));
    EXPECT_TRUE(board.IsStay(0, 2, g));
    EXPECT_TRUE(board.IsStay(0, 1, g));  // the blocker may not fall at all

    // A piece straight above the hole feeds it: neither diagonal is allowed.
    BoardFixture fed;
    BoardSprite& other = fed.Open({"A B C", "D _ E"});
    EXPECT_TRUE(other.IsDownEnable(0, 1, other.grids));
    EXPECT_FALSE(other.IsRightDownEnable(0, 0, other.grids));
    EXPECT_FALSE(other.IsLeftDownEnable(0, 2, other.grids));
}

TEST(FallRules, WallsAndCheeseAtTheCorner) {
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        // The two falls cross at the same corner: rightDown goes from (0,0) to (1,1),
        // leftDownFromRight from (0,1) to (1,0).
        bool rightDown, leftDownFromRight;
    };
    // Walls shut a diagonal when they close both ways round the corner. Two right walls form an
    // unbroken line between the columns and stop both falls, while a single one leaves a way
    // round. Right and bottom walls on (0,0) enclose that cell's corner, so they stop its own fall
    // but not the one passing from (0,1). Cheese shuts a fall when it holds both cells beside the
    // path.
    const Case cases[] = {
        {"nothing", {"A _", "B _"}, false, false},
        {"right walls on both left cells", {"A+TrumpWallRight _", "B+TrumpWallRight _"}, true, true},
        {"right wall on one left cell only", {"A+TrumpWallRight _", "B _"}, false, false},
        {"bottom walls on both top cells", {"A+TrumpWallDown _+TrumpWallDown", "B _"}, true, true},
        {"corner of the start cell", {"A+TrumpWallRight+TrumpWallDown _", "B _"}, true, false},
        {"cheese on both side cells", {"A K", "K _"}, true, false},
        {"cheese beside the left fall", {"K A", "B K"}, false, true},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        BoardSprite& board = f.Open(c.rows);
        EXPECT_EQ(board.IsRightDownLock(0, 0, board.grids), c.rightDown) << c.what;
        EXPECT_EQ(board.IsLeftDownLock(0, 1, board.grids), c.leftDownFromRight) << c.what;
    }
}

TEST(FallRules, FrozenAndEmptyCells) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A^Lock X _ A", ". V"});
    BaseGrid& chained = *f.Cell(0, 0);
    BaseGrid& box = *f.Cell(0, 1);
    BaseGrid& empty = *f.Cell(0, 2);
    EXPECT_FALSE(board.IsDropable(chained));
    EXPECT_FALSE(board.IsDragable(chained));
    EXPECT_FALSE(board.IsShuffleable(chained));
    EXPECT_FALSE(board.IsDropable(box));
    // An empty cell accepts drops and drags, but a shuffle has nothing to take from it.
    EXPECT_TRUE(board.IsDropable(empty));
    EXPECT_TRUE(board.IsDragable(empty));
    EXPECT_FALSE(board.IsShuffleable(empty));
    EXPECT_TRUE(board.IsShuffleable(*f.Cell(0, 3)));
    EXPECT_TRUE(board.IsStay(0, 0, board.grids));  // frozen over nothing: stays
    // Staying is also the answer where no piece could move: the empty cell here, then the '.' and
    // the V below.
    EXPECT_TRUE(board.IsStay(0, 2, board.grids));
    EXPECT_TRUE(board.IsStay(1, 0, board.grids));
    EXPECT_TRUE(board.IsStay(1, 1, board.grids));
    // A chained piece feeds nothing below it.
    EXPECT_FALSE(board.HasElementOrDropIn(1, 0, board.grids, false));
    EXPECT_FALSE(board.IsEmpty());
}

TEST(FallRules, PortalsSupplyTheirExit) {
    BoardFixture f;
    BoardSprite& board = f.Open({"A _ _+PortalOut@1", "_+PortalIn@1 . _"});
    const GridTable& g = board.grids;
    // The link runs from the exit back to its entrance, which is the direction needed to look for
    // supply.
    ASSERT_EQ(f.Cell(0, 2)->GetExtra<Portal>()->_Grid.get(), f.Cell(1, 0));
    // The entrance at (1,0) is still empty, but A above can fall into it, and that already counts
    // as supply for the exit. The reverse does not hold: the entrance gets nothing through the
    // portal.
    EXPECT_TRUE(board.HasDropByPortal(0, 2, g));
    EXPECT_TRUE(board.HasElementOrDropIn(0, 2, g, false));
    EXPECT_FALSE(board.HasDropByPortal(1, 0, g));
}

TEST(FallRules, PortalLoopAnswersWithoutEndlessRecursion) {
    BoardFixture f;
    // Looking for supply goes round in a circle: the exit at (0,0) leads to the entrance at (2,1),
    // up its column to the exit at (0,1), then to the entrance at (2,0) and up to (0,0) again.
    // With no piece on the way, the answer must be no.
    BoardSprite& board = f.Open({"_+PortalOut@1 _+PortalOut@2", "_ _", "_+PortalIn@2 _+PortalIn@1"});
    const GridTable& g = board.grids;
    EXPECT_FALSE(board.HasElementOrDropIn(0, 0, g, false));
    EXPECT_FALSE(board.HasDropByPortal(0, 1, g));
    EXPECT_TRUE(board.IsStay(2, 0, g));
}

TEST(FallRules, CreatorsAndThroughCellsSupply) {
    BoardFixture f;
    BoardSprite& board = f.Open({"* _", "_ T", "_ _"});
    const GridTable& g = board.grids;
    EXPECT_TRUE(board.IsCreator(0, 0, g));
    // Two rows below the creator, with an empty cell between, still counts as supplied.
    EXPECT_TRUE(board.HasElementOrDropIn(2, 0, g, false));
    // The through cell's column above is empty and takes no diagonal supply; the cell below it is
    // fed diagonally from the creator's column.
    EXPECT_FALSE(board.HasElementOrDropIn(1, 1, g, false));
    EXPECT_TRUE(board.HasElementOrDropIn(2, 1, g, false));
    // Returns the cell itself rather than a yes or no, so the check compares pointers.
    EXPECT_EQ(board.IsHasEmptyGridInDown(1, 1, g), f.Cell(2, 1));
}

}  // namespace
}  // namespace kestova::test
