// Landing cells of flying pieces and the fall paths below cells.
#include <gtest/gtest.h>

#include <set>

#include "board/engine/BoosterTargeting.h"
#include "board/engine/LevelRulesSeams.h"
#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {
namespace {

// Answers goal queries from the open set, so a test decides by name which pieces still count as
// targets. With the set left empty, no piece is one.
class TargetScene : public TestScene, public LevelRulesSeams {
public:
    using TestScene::TestScene;
    std::set<std::string> open;
    bool HasTarget(const std::string& name) override { return open.count(name) > 0; }
};

struct TargetFixture {
    // The scene is swapped in before a test opens a board. BoardFixture owns it; the scene member
    // is a plain pointer to the same object and stays valid while f.scene is not replaced.
    TargetFixture() {
        f.scene = std::make_unique<TargetScene>(f.world());
        scene = static_cast<TargetScene*>(f.scene.get());
    }
    BoardFixture f;
    TargetScene* scene = nullptr;
};

// Points need a strict order to live in a std::set: rows first, then columns, so (0,2) comes
// before (1,0).
struct ByRowCol {
    bool operator()(Point a, Point b) const { return a.row != b.row ? a.row < b.row : a.col < b.col; }
};
using PointSet = std::set<Point, ByRowCol>;

// Keeps the order of the cells, so comparing the result checks the course of a path and not just
// its members.
std::vector<Point> Points(const std::vector<BaseGrid*>& cells) {
    std::vector<Point> out;
    for (BaseGrid* cell : cells) out.push_back(cell->Point);
    return out;
}

TEST(Targeting, FallPathsGoDownThenDiagonallyAndThroughPortals) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        Point from;
        std::vector<Point> path;
    };
    // In the gap case the cell under (0,1) is missing, so the path steps to (1,2) rather than
    // (1,0) and goes on down to (2,2). In the loop case PortalIn@2 at (2,0) leads to the exit at
    // (0,1), the fall reaches PortalIn@1 at (2,1), and that leads to (0,0) and back down to (2,0).
    // The starting cell is therefore the last entry of its own path.
    const std::vector<Case> cases = {
        {"straight down", {"A B C", "D . E", "F A B"}, {0, 0}, {{1, 0}, {2, 0}}},
        {"around a gap, right first", {"A B C", "D . E", "F A B"}, {0, 1}, {{1, 2}, {2, 2}}},
        {"nothing below", {"A B C", "D . E", "F A B"}, {2, 1}, {}},
        {"through a portal", {"A _ _+PortalOut@1", "_+PortalIn@1 . _"}, {1, 0}, {{0, 2}, {1, 2}}},
        // A loop of portals ends once it comes back to a cell already passed.
        {"portal loop",
         {"_+PortalOut@1 _+PortalOut@2", "_ _", "_+PortalIn@2 _+PortalIn@1"},
         {2, 0},
         {{0, 1}, {1, 1}, {2, 1}, {0, 0}, {1, 0}, {2, 0}}},
    };
    for (const Case& c : cases) {
        TargetFixture t;
        BoardSprite& board = t.f.Open(c.rows);
        EXPECT_EQ(Points(BoosterTargeting::GetOddsDrops(board, *t.f.Cell(c.from.row, c.from.col))), c.path)
            << c.name;
    }
}

TEST(Targeting, FlyingPieceAimsAtAnOpenGoal) {
    TargetFixture t;
    t.scene->open = {"Apple"};
    BoardSprite& board = t.f.Open({"A B C", "A D E"});
    PointSet landed;
    // The landing cell is random, so one draw proves little. The set gathers the distinct results
    // of 40 draws, which must be exactly the two apples.
    for (int i = 0; i < 40; ++i)
        landed.insert(BoosterTargeting::RandomFlyGrid(board, *t.f.Cell(0, 1))->Point);
    EXPECT_EQ(landed, (PointSet{{0, 0}, {1, 0}}));
}

TEST(Targeting, ExcludedLockedAndStartingCellsAreAvoided) {
    for (bool goalOpen : {true, false}) {
        TargetFixture t;
        if (goalOpen) t.scene->open = {"Apple"};
        BoardSprite& board = t.f.Open({"A B C", "A D E"});
        board.excludePoints = {{0, 0}};
        // No frame is run in this test, so the 1.5 second lock holds for all the draws. With (0,0)
        // excluded as well, neither apple can be chosen, which is why both rounds expect the same
        // three cells.
        t.f.Cell(1, 0)->AppendLock(1.5f);
        PointSet landed;
        for (int i = 0; i < 60; ++i)
            landed.insert(BoosterTargeting::RandomFlyGrid(board, *t.f.Cell(0, 1))->Point);
        // No apple is free: any other filled cell will do.
        EXPECT_EQ(landed, (PointSet{{0, 2}, {1, 1}, {1, 2}})) << goalOpen;
        EXPECT_EQ(BoosterTargeting::Random(board, {t.f.Cell(0, 2)}, false), nullptr);
    }
}

TEST(Targeting, OnlyExcludedCellsLeftStillGiveALandingCell) {
    TargetFixture t;
    BoardSprite& board = t.f.Open({"A B"});
    // One cell is excluded and the other is the starting cell, so the usual choice has no
    // candidate. Either cell is accepted; a null result is not.
    board.excludePoints = {{0, 0}};
    BaseGrid* cell = BoosterTargeting::RandomFlyGrid(board, *t.f.Cell(0, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(cell == t.f.Cell(0, 0) || cell == t.f.Cell(0, 1));
}

}  // namespace
}  // namespace kestova::test
