// Page centres, windows, the intro pan and the page change on a board of two pages.
#include <gtest/gtest.h>

#include "tests/board/engine/BoardFixture.h"

namespace kestova::test {
namespace {

// Two pages across: cells in columns 0-2 of page 0 and 13-15 of page 1.
std::vector<std::string> TwoPages(const std::string& rightPiece = "A") {
    std::string left = "A B C", right = rightPiece + " B C";
    std::string gap = " . . . . . . . . . .";
    return {left + gap + " " + right, "B C A" + gap + " B C A"};
}

engine::Vec3 Near(engine::Vec3 v) {
    return {std::round(v.x * 1000) / 1000, std::round(v.y * 1000) / 1000, 0};
}

TEST(BoardPages, IntroPanVisitsEveryPageAndComesBack) {
    BoardFixture f;
    f.scene->remainSteps = 0;  // no page change after the intro
    BoardSprite& board = f.OpenOnly(BoardFixture::LevelText(TwoPages(), 2, 1));
    // Page centres come from the cells: rows 0-1, columns 0-2 and 13-15.
    ASSERT_EQ(board.Level().centers.size(), 2u);
    EXPECT_EQ(board.Level().centers[0], (BoardCenter{0.5f, 1}));
    EXPECT_EQ(board.Level().centers[1], (BoardCenter{0.5f, 14}));
    const engine::Vec3 page0 = board.VisableCenter(0), page1 = board.VisableCenter(1);
    EXPECT_EQ(Near(page0), Near({-1.1f, 0.55f, 0}));
    EXPECT_TRUE(board.IsMovingCamera());

    // Tweens made between frames start on the first frame.
    f.headless.Step();
    f.headless.RunSeconds(1.0 - 1.0 / 60);
    EXPECT_EQ(Near(board.transform().localPosition()), Near(page0));
    f.headless.RunSeconds(1.0);
    EXPECT_EQ(Near(board.transform().localPosition()), Near(page1));
    f.headless.RunSeconds(0.5);
    EXPECT_EQ(Near(board.transform().localPosition()), Near(page1));
    EXPECT_FALSE(f.ready);
    f.headless.RunSeconds(1.0);
    EXPECT_EQ(Near(board.transform().localPosition()), Near(page0));
    EXPECT_TRUE(f.ready);
    EXPECT_FALSE(board.IsMovingCamera());
    EXPECT_EQ(board.currentVisable, 0);
    EXPECT_EQ(board.GetVisableGrids2().size(), 6u);
    EXPECT_EQ(board.GetVisableGrid({0, 13}), nullptr);
}

TEST(BoardPages, SettledBoardMovesOnWhenTheWindowHoldsNoFixedGoal) {
    BoardFixture f;
    int readyFrame = -1, changeFrame = -1;
    BoardSprite& board = f.OpenOnly(BoardFixture::LevelText(TwoPages(), 2, 1));
    board.OnVisableChanged.Subscribe(board, [&] { changeFrame = f.world().time().frameCount; });
    while (!f.ready) f.headless.Step();
    readyFrame = f.world().time().frameCount;

    // The loop's first pass is settled and starts the change at once.
    EXPECT_TRUE(board.IsMovingCamera());
    EXPECT_EQ(board.currentVisable, 1);
    EXPECT_TRUE(board.IsLastVisable());
    EXPECT_NE(board.GetVisableGrid({0, 13}), nullptr);
    EXPECT_EQ(board.GetVisableGrid({0, 0}), nullptr);
    EXPECT_EQ(board.GetDropGrids()->At(1, 15), f.Cell(1, 15));

    f.headless.RunSeconds(3);
    EXPECT_EQ(changeFrame - readyFrame, 150);
    EXPECT_FALSE(board.IsMovingCamera());
    EXPECT_EQ(Near(board.transform().localPosition()), Near(board.VisableCenter(1)));
    EXPECT_EQ(board.currentVisable, 1);
}

TEST(BoardPages, AKeptWindowIsNotChangedByAPageChange) {
    BoardFixture f;
    BoardSprite& board = f.Open(TwoPages(), 2, 1);
    board.UpdateVisableGrids(0);
    std::shared_ptr<const GridTable> kept = board.GetVisableGrids();
    board.UpdateVisableGrids(1);
    EXPECT_EQ(kept->At(0, 0), f.Cell(0, 0));
    EXPECT_EQ(board.GetVisableGrid({0, 0}), nullptr);
}

TEST(BoardPages, BoardStaysWhileAGoalRemainsOrNoMoveIsLeft) {
    // A box is a goal that never drops in: it holds the board on its page.
    BoardFixture held;
    std::vector<std::string> rows = TwoPages();
    rows[0][0] = 'X';
    BoardSprite& board = held.Open(rows, 2, 1, R"({"targets": [{"prefabName": "Box", "weight": 1}]})");
    EXPECT_TRUE(board.HasTarget());
    held.headless.RunSeconds(1);
    EXPECT_EQ(board.currentVisable, 0);

    BoardFixture spent;
    spent.scene->remainSteps = 0;
    BoardSprite& other = spent.Open(TwoPages(), 2, 1);
    spent.headless.RunSeconds(1);
    EXPECT_EQ(other.currentVisable, 0);
}

TEST(BoardPages, WindowOfACentre) {
    struct Case {
        BoardCenter centre;
        int firstRow, lastRow, firstCol, lastCol;
    };
    const Case cases[] = {
        {{4, 6}, 0, 8, 0, 12},
        {{4.5f, 6}, 1, 8, 0, 12},
        {{4, 6.5f}, 0, 8, 1, 12},
    };
    for (const Case& c : cases) {
        BoardFixture f;
        std::vector<std::string> full(9, "A A A A A A A A A A A A A");
        // The level file marks a page centre with a "center_" record over one or two cells.
        const int row = int(c.centre.row), col = int(c.centre.col);
        const int height = c.centre.row > float(row) ? 2 : 1, width = c.centre.col > float(col) ? 2 : 1;
        const std::string centre =
            "{\"additionals\": [{\"fileName\": \"center_1\", \"row\": " + std::to_string(row) +
            ", \"col\": " + std::to_string(col) + ", \"width\": " + std::to_string(width) +
            ", \"height\": " + std::to_string(height) + "}]}";
        BoardSprite& board = f.OpenOnly(BoardFixture::LevelText(full, 1, 1, centre));
        f.headless.Step();
        const auto& cells = board.GetVisableGrids2();
        ASSERT_FALSE(cells.empty());
        EXPECT_EQ(cells.front()->Point, Point(c.firstRow, c.firstCol)) << c.centre.row << "," << c.centre.col;
        EXPECT_EQ(cells.back()->Point, Point(c.lastRow, c.lastCol)) << c.centre.row << "," << c.centre.col;
    }
}

}  // namespace
}  // namespace kestova::test
