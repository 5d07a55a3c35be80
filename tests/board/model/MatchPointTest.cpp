/*
 * Checks what shape a set of cells around a main cell makes, which cells it clears, and how shapes
 * rank against each other. Tests fill the run lists, such as Lefts, and the square lists, such as
 * TopLefts, of a MatchPoint by hand instead of searching the board. The answers follow the present
 * state of the cells, so destroying one or marking it busy later changes what an already built
 * shape reports.
 */
#include <gtest/gtest.h>

#include "board/model/MatchPoint.h"
#include "tests/board/model/FakeBoard.h"

namespace kestova {
namespace {

using test::BoardFixture;
using test::TestElement;

// A 5 x 5 patch of apples around (2, 2); `guests` lists the cells whose apple cannot host a special piece.
class Shapes : public ::testing::Test {
protected:
    BoardFixture f;
    // Indexing a key outside -1 to 5 would insert a null cell instead of failing, so the tests
    // must stay within that range.
    std::map<std::pair<int, int>, BaseGrid*> at;

    void SetUp() override {
        for (int r = -1; r <= 5; ++r) {
            for (int c = -1; c <= 5; ++c) at[{r, c}] = &f.AddPiece(r, c, "Apple");
        }
    }
    void NoHost(std::initializer_list<Point> points) {
        for (Point p : points) dynamic_cast<TestElement&>(*at[{p.row, p.col}]->Element).composite = false;
    }
    MatchPoint::Cells List(std::initializer_list<Point> points) {
        MatchPoint::Cells out;
        for (Point p : points) out.emplace_back(at[{p.row, p.col}]);
        return out;
    }
    // A shape at (2, 2) with runs of the given lengths beyond the main cell.
    MatchPoint Runs(int left, int right, int up, int down) {
        // Rows grow downwards, so up subtracts; each run is listed from the main cell outwards.
        MatchPoint m(at[{2, 2}]);
        for (int i = 1; i <= left; ++i) m.Lefts.emplace_back(at[{2, 2 - i}]);
        for (int i = 1; i <= right; ++i) m.Rights.emplace_back(at[{2, 2 + i}]);
        for (int i = 1; i <= up; ++i) m.Tops.emplace_back(at[{2 - i, 2}]);
        for (int i = 1; i <= down; ++i) m.Downs.emplace_back(at[{2 + i, 2}]);
        return m;
    }
};

TEST_F(Shapes, RunsClassifyAndRank) {
    struct Case {
        const char* what;
        int left, right, up, down;
        bool match, color, big, horizontal, vertical;
        int cleared;
        int order;
    };
    // The cleared count leaves out the main cell. The order is the count of all cells, main one
    // included, plus a rank for the strongest shape: 2000 vertical, 3000 horizontal, 4000 big,
    // 5000 colour. Several flags can hold at once: five across and three down is colour, big and
    // horizontal, has 4 + 2 + 1 = 7 cells and so scores 5007. Runs of one each way make no match
    // and clear nothing, leaving just the main cell, 1.
    const Case cases[] = {
        {"two by two runs, no square", 1, 0, 1, 0, false, false, false, false, false, 0, 1},
        {"three across", 1, 1, 0, 0, true, false, false, false, false, 2, 3},
        {"three down", 0, 0, 0, 2, true, false, false, false, false, 2, 3},
        {"four across", 2, 1, 0, 0, true, false, false, true, false, 3, 3004},
        {"four down", 0, 0, 1, 2, true, false, false, false, true, 3, 2004},
        {"four across and three down", 2, 1, 1, 1, true, false, true, true, false, 5, 4006},
        {"five across and three down", 2, 2, 0, 2, true, true, true, true, false, 6, 5007},
        {"five down", 0, 0, 2, 2, true, true, false, false, true, 4, 5005},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MatchPoint m = Runs(c.left, c.right, c.up, c.down);
        EXPECT_EQ(m.IsMatch(), c.match);
        EXPECT_EQ(m.IsColorBomb(), c.color);
        EXPECT_EQ(m.IsBigBomb(), c.big);
        EXPECT_EQ(m.IsHorizontalBomb(), c.horizontal);
        EXPECT_EQ(m.IsVerticalBomb(), c.vertical);
        EXPECT_FALSE(m.IsFlyBomb());
        EXPECT_EQ(int(m.GetGrids().size()), c.cleared);
        EXPECT_EQ(m.GetAllGrids().front(), (at[{2, 2}]));
        EXPECT_EQ(m.OrderIndex(), c.order);
    }
}

TEST_F(Shapes, ARunWithoutAHostStillClearsButFormsNothing) {
    NoHost({{2, 0}, {2, 1}, {2, 2}, {2, 3}, {2, 4}});
    MatchPoint m = Runs(2, 2, 0, 0);
    EXPECT_TRUE(m.IsMatch());
    EXPECT_FALSE(m.IsColorBomb());
    EXPECT_FALSE(m.IsHorizontalBomb());
    EXPECT_EQ(m.GetGrids().size(), 4u);
    // No rank is added without a special piece to form: just the five cells.
    EXPECT_EQ(m.OrderIndex(), 5);
    // One host anywhere in the run is enough.
    dynamic_cast<TestElement&>(*at[{2, 4}]->Element).composite = true;
    EXPECT_TRUE(m.IsColorBomb());
}

TEST_F(Shapes, SquaresFormFlyBombsAndGiveWayToRuns) {
    MatchPoint square(at[{2, 2}]);
    // The three other cells of a two by two square; the main cell completes it. A fly bomb ranks
    // at 1000, so the order is 1000 + 4.
    square.TopLefts = List({{2, 1}, {1, 1}, {1, 2}});
    EXPECT_TRUE(square.IsFlyBomb());
    EXPECT_TRUE(square.IsMatch());
    EXPECT_EQ(square.OrderIndex(), 1004);

    // Four cells that cannot host: no match.
    NoHost({{2, 2}, {2, 1}, {1, 1}, {1, 2}});
    // Unlike a run, which still clears, a square without a host is no match.
    EXPECT_FALSE(square.IsMatch());
    EXPECT_EQ(square.GetGrids().size(), 3u) << "the square is still listed for clearing";

    // A square beside a run of four: only the run clears.
    MatchPoint both = Runs(0, 3, 0, 0);
    both.DownRights = List({{2, 3}, {3, 3}, {3, 2}});
    EXPECT_TRUE(both.IsHorizontalBomb());
    auto cleared = both.GetGrids();
    EXPECT_EQ(cleared.size(), 3u);
    // (3, 3) belongs to the square alone, so it must be missing from the cleared cells.
    EXPECT_EQ(std::find(cleared.begin(), cleared.end(), (at[{3, 3}])), cleared.end());

    // Two squares sharing cells list each cell once; an incomplete square adds nothing.
    MatchPoint two(at[{2, 3}]);
    two.TopRights = List({{1, 3}, {1, 4}, {2, 4}});
    two.DownRights = List({{2, 4}, {3, 4}, {3, 3}});
    // Two cells do not complete a square, so this list is left out. The other two share (2, 4): 3
    // + 3 entries give 5 cells, and the main cell makes 6.
    two.TopLefts = List({{2, 2}, {1, 2}});
    EXPECT_TRUE(two.IsFlyBomb());
    EXPECT_EQ(two.GetGrids().size(), 5u);
    EXPECT_EQ(two.GetAllGrids().size(), 6u);
}

TEST_F(Shapes, ListingsNameEachLiveCellOnceInListOrder) {
    // A run of three across with a square above it that repeats a run cell and one that names the main
    // cell; a run cell gone before the listing is left out.
    MatchPoint m = Runs(1, 1, 0, 0);
    m.TopLefts = List({{2, 1}, {1, 1}, {1, 2}});
    m.TopRights = List({{1, 2}, {1, 3}, {2, 2}});
    const std::vector<BaseGrid*> grids = {at[{2, 1}], at[{2, 3}], at[{1, 1}],
                                          at[{1, 2}], at[{1, 3}], at[{2, 2}]};
    // Runs come first, then squares. A run of three, unlike one of four, does not push the squares
    // out, and the main cell appears here because a square names it.
    EXPECT_EQ(m.GetGrids(), grids);
    std::vector<BaseGrid*> visited;
    m.VisitGrids([&](BaseGrid* cell) { visited.push_back(cell); });
    EXPECT_EQ(visited, grids);
    const std::vector<BaseGrid*> all = {at[{2, 2}], at[{2, 1}], at[{2, 3}],
                                        at[{1, 1}], at[{1, 2}], at[{1, 3}]};
    EXPECT_EQ(m.GetAllGrids(), all);
    // 1000 for the fly bomb plus 6 distinct cells.
    EXPECT_EQ(m.OrderIndex(), 1006) << "the main cell counts once";

    f.world().Destroy(at[{2, 3}]->gameObject());
    const std::vector<BaseGrid*> left = {at[{2, 2}], at[{2, 1}], at[{1, 1}], at[{1, 2}], at[{1, 3}]};
    EXPECT_EQ(m.GetAllGrids(), left);

    // Only a listed cell holds the shape.
    EXPECT_FALSE(m.IsAnimation());
    at[{0, 0}]->AppendAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    EXPECT_FALSE(m.IsAnimation());
    at[{1, 3}]->AppendAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    EXPECT_TRUE(m.IsAnimation());
}

TEST_F(Shapes, BusyCellsHoldTheShapeAndCanBeTakenOut) {
    MatchPoint m = Runs(1, 2, 0, 0);
    EXPECT_FALSE(m.IsAnimation());
    at[{2, 4}]->AppendAnimation(AnimationStyle::Bombing, "blast");
    EXPECT_FALSE(m.IsAnimation()) << "only ProhibitMatchable keeps a cell out";
    at[{2, 4}]->AppendAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    at[{2, 2}]->AppendAnimation(AnimationStyle::ProhibitMatchable, "Drop_Element");
    EXPECT_TRUE(m.IsAnimation());
    // Takes the busy cell at (2, 4) out, which shrinks the four across to three, too short for a
    // horizontal bomb.
    m.RemoveAnimation();
    EXPECT_EQ(m.Rights.size(), 1u);
    EXPECT_EQ(m.MainGrid.get(), (at[{2, 2}])) << "the main cell stays";
    EXPECT_FALSE(m.IsHorizontalBomb());
}

// A hint that has not been filled tests false on these members, with no setup needed.
TEST(HintResultRecord, StartsEmpty) {
    HintResult hint;
    EXPECT_FALSE(hint.MainGrid);
    EXPECT_FALSE(hint.ToGrid);
    EXPECT_FALSE(hint.otherGrids);
    EXPECT_FALSE(hint.MatchPoint);
}

}  // namespace
}  // namespace kestova
