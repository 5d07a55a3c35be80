#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/engine/BoardHint.h"
#include "board/engine/MatchFinder.h"
#include "board/model/SimpleExtras.h"
#include "tests/board/engine/PartsFixture.h"

namespace kestova::test {
namespace {

// One swap on a board that does not fall: what clears and which special piece forms where.
struct ShapeCase {
    const char* name;
    std::vector<std::string> rows;
    int r1, c1, r2, c2;
    std::vector<std::string> after;
    bool complex;
};

class ShapeTable : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeTable, SwapClearsTheShapeAndFormsItsPiece) {
    const ShapeCase& c = GetParam();
    PartsFixture f;
    f.OpenStill(PartsFixture::Level(c.rows));
    f.Swap(c.r1, c.c1, c.r2, c.c2);
    f.headless.RunSeconds(1.5);
    EXPECT_EQ(f.Snapshot(int(c.after.size()), int(std::count(c.after[0].begin(), c.after[0].end(), ' ') + 1)),
              c.after);
    EXPECT_EQ(f.Count(f.scene->sounds, "complex.wav"), c.complex ? 1 : 0);
    for (int r = 0; r < int(c.after.size()); ++r) {
        for (int col = 0; f.Cell(r, col); ++col)
            EXPECT_FALSE(f.Cell(r, col)->IsAnimation()) << r << "," << col;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Shapes, ShapeTable,
    ::testing::Values(
        ShapeCase{"RowOfThree", {"D A E F", "A B A C"}, 0, 1, 1, 1, {"D B E F", "_ _ _ C"}, false},
        ShapeCase{"RowOfFourMakesAColumnPiece",
                  {"D A E F B", "A B A A C"},
                  0,
                  1,
                  1,
                  1,
                  {"D B E F B", "_ | _ _ C"},
                  true},
        ShapeCase{"ColumnOfFourMakesARowPiece",
                  {"B A C", "C A D", "A B E", "D A F"},
                  2,
                  0,
                  2,
                  1,
                  {"B _ C", "C _ D", "B - E", "D _ F"},
                  true},
        ShapeCase{"RowOfFiveMakesAColourBomb",
                  {"D E A F B", "A A B A A"},
                  0,
                  2,
                  1,
                  2,
                  {"D E B F B", "_ _ @ _ _"},
                  true},
        ShapeCase{"LShapeMakesABomb",
                  {"A B C", "A C D", "C A A", "A D E"},
                  2,
                  0,
                  3,
                  0,
                  {"_ B C", "_ C D", "O _ _", "C D E"},
                  true},
        ShapeCase{"TShapeMakesABomb",
                  {"B A C", "A D A", "C A E", "D A F"},
                  0,
                  1,
                  1,
                  1,
                  {"B D C", "_ O _", "C _ E", "D _ F"},
                  true},
        ShapeCase{"SquareMakesAFlyBomb", {"A A B", "A C A"}, 1, 1, 1, 2, {"_ _ B", "_ Y C"}, true},
        // The box beside the run takes the neighbour hit; the box not beside it keeps its place.
        ShapeCase{"BlockerBesideAMatchTakesTheHit",
                  {"X D E X", "A A B C", "C D A E"},
                  1,
                  2,
                  2,
                  2,
                  {"_ D E X", "_ _ _ C", "C D B E"},
                  false}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(MatchRanking, AnLShapeOutranksALineOfFourInTheSameArea) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A A A A", "A B C D", "A C D E", "B D E F"}));
    MatchFinder(*f.board).UpdateDetection(f.Cell(0, 3), false);
    f.headless.RunSeconds(1.5);
    EXPECT_EQ(f.Snapshot(3, 4), (std::vector<std::string>{"O _ _ _", "_ B C D", "_ C D E"}));
}

TEST(MatchRanking, ASquareOfLockedPiecesDoesNotHideARealRunOfThree) {
    PartsFixture f;
    // (2,1) can still slide down-right, so the locked square's own shapes are squares only: no match,
    // yet they would outrank the run down column 1.
    f.OpenStill(PartsFixture::Level({"A^Lock A^Lock B", "A^Lock A^Lock C", "B A .", "C D _"}));
    MatchFinder(*f.board).UpdateDetection(f.Cell(2, 1), false);
    f.headless.RunSeconds(1.5);
    // The run clears (its locks take the hit); unlocked, the square then forms a fly bomb in the
    // re-detection of the same area, and the other two locks take that pass's hit.
    EXPECT_EQ(f.Snapshot(4, 3), (std::vector<std::string>{"A _ B", "A Y C", "B _ .", "C D _"}));
    for (auto [r, c] : {std::pair{0, 0}, {1, 0}})
        EXPECT_FALSE(f.Cell(r, c)->HasExtra<Lock>()) << r << "," << c;
}

TEST(MatchShapes, RunsStopBeforePiecesThatAreAboutToFall) {
    PartsFixture f;
    // (0,2) can still fall into (1,2).
    f.OpenStill(PartsFixture::Level({"A A A B", "C D _ E"}));
    MatchFinder finder(*f.board);
    const GridTable& window = *f.board->GetVisableGrids();
    EXPECT_EQ(finder.CheckDetection(0, 0, window, true).Rights.size(), 1u);
    EXPECT_EQ(finder.CheckDetection(0, 0, window, false).Rights.size(), 2u);
    EXPECT_FALSE(finder.CheckDetection(0, 3, window, true).IsMatch());
}

// The area's shapes are weighed together: a piece that can still fall stays out of each of them, also
// when a piece beside it in the same row is in. Here (2,2) can fall, so the column clears alone and no
// special piece forms from the corner.
TEST(MatchShapes, EveryShapeOfAnAreaLeavesOutThePieceAboutToFall) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A B C", "A C B", "A A A", "B C _"}));
    MatchFinder(*f.board).UpdateDetection(f.Cell(0, 0), true);
    f.headless.RunSeconds(1.5);
    EXPECT_EQ(f.Snapshot(4, 3), (std::vector<std::string>{"_ B C", "_ C B", "_ A A", "B C _"}));
    EXPECT_EQ(f.Count(f.scene->sounds, "complex.wav"), 0);
}

TEST(MatchShapes, APiecePassingThroughAThroughCellFormsNoShape) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A T A", "B A C"}));
    // The piece below is put in the through cell between its two like pieces, as if in mid-fall.
    f.Cell(0, 1)->Element = f.Cell(1, 1)->Element.get();
    f.Cell(1, 1)->Element = nullptr;
    const GridTable& window = *f.board->GetVisableGrids();
    std::vector<size_t> keys;
    MatchFinder::ReadKindKeys(window, keys);
    const MatchFinder finder(*f.board);
    EXPECT_FALSE(finder.CheckDetection(0, 1, window, false).IsMatch());
    EXPECT_FALSE(finder.CheckDetection(0, 1, window, false, keys).IsMatch());
    EXPECT_TRUE(finder.CheckDetection(0, 0, window, false, keys).Rights.empty());
}

// The lists of one cell's shape, each as the cells it holds in order; empty lists left out.
std::string ShapeText(const MatchPoint& shape) {
    std::string out;
    const std::pair<const char*, const MatchPoint::Cells*> lists[] = {
        {"T", &shape.Tops},       {"D", &shape.Downs},      {"L", &shape.Lefts},
        {"R", &shape.Rights},     {"TL", &shape.TopLefts},  {"TR", &shape.TopRights},
        {"DL", &shape.DownLefts}, {"DR", &shape.DownRights}};
    for (auto [name, list] : lists) {
        if (list->empty()) continue;
        out += out.empty() ? "" : " ";
        out += name;
        for (const auto& cell : *list) {
            out +=
                ":" + (cell ? std::to_string(cell->Point.row) + "," + std::to_string(cell->Point.col) : "-");
        }
    }
    return out;
}

struct CellShapeCase {
    const char* name;
    std::vector<std::string> rows;
    int row, col;
    bool stay;
    const char* shape;
};

class CellShapeTable : public ::testing::TestWithParam<CellShapeCase> {};

TEST_P(CellShapeTable, ListsHoldTheJoiningCellsNearestFirst) {
    const CellShapeCase& c = GetParam();
    PartsFixture f;
    f.OpenStill(PartsFixture::Level(c.rows));
    const GridTable& window = *f.board->GetVisableGrids();
    std::vector<size_t> keys;
    MatchFinder::ReadKindKeys(window, keys);
    const MatchFinder finder(*f.board);
    // Asked alone, and in a pass that read the keys once.
    for (const MatchPoint& shape : {finder.CheckDetection(c.row, c.col, window, c.stay),
                                    finder.CheckDetection(c.row, c.col, window, c.stay, keys)}) {
        EXPECT_EQ(ShapeText(shape), c.shape);
        EXPECT_EQ(shape.MainGrid.get(), window.At(c.row, c.col));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cells, CellShapeTable,
    ::testing::Values(
        CellShapeCase{"RowOfThreeFromItsMiddle",
                      {"A A A", "B C D"},
                      0,
                      1,
                      false,
                      "L:0,0 R:0,2 TL:0,0 TR:0,2 DL:0,0 DR:0,2"},
        CellShapeCase{"RowOfFiveFromItsEnd", {"A A A A A"}, 0, 0, false, "R:0,1:0,2:0,3:0,4 TR:0,1 DR:0,1"},
        CellShapeCase{"ColumnOfFourFromTheBottomEdge",
                      {"A B", "A C", "A D", "A E"},
                      3,
                      0,
                      false,
                      "T:2,0:1,0:0,0 TL:2,0 TR:2,0"},
        CellShapeCase{"LFromItsCorner",
                      {"A B C", "A C D", "A A A"},
                      2,
                      0,
                      false,
                      "T:1,0:0,0 R:2,1:2,2 TL:1,0 TR:1,0:2,1 DR:2,1"},
        CellShapeCase{"TFromItsTop",
                      {"A A A", "B A C", "D A E"},
                      0,
                      1,
                      false,
                      "D:1,1:2,1 L:0,0 R:0,2 TL:0,0 TR:0,2 DL:1,1:0,0 DR:0,2:1,1"},
        CellShapeCase{"SquareFromTheTopLeftCorner",
                      {"A A", "A A"},
                      0,
                      0,
                      false,
                      "D:1,0 R:0,1 TR:0,1 DL:1,0 DR:0,1:1,1:1,0"},
        CellShapeCase{"SquareFromTheBottomRightCorner",
                      {"A A", "A A"},
                      1,
                      1,
                      false,
                      "T:0,1 L:1,0 TL:1,0:0,0:0,1 TR:0,1 DL:1,0"},
        CellShapeCase{"EveryListFromTheMiddleOfAFullBlock",
                      {"A A A", "A A A", "A A A"},
                      1,
                      1,
                      false,
                      "T:0,1 D:2,1 L:1,0 R:1,2 TL:1,0:0,0:0,1 TR:0,1:0,2:1,2 DL:2,1:2,0:1,0 DR:1,2:2,2:2,1"},
        CellShapeCase{"ADiagonalAloneIsKeptInItsSquare", {"A B", "C A"}, 0, 0, false, "DR:1,1"},
        CellShapeCase{
            "OnlyTheLeftNeighbour", {"B C D", "A A E", "C D F"}, 1, 1, false, "L:1,0 TL:1,0 DL:1,0"},
        CellShapeCase{
            "OnlyTheNeighbourBelow", {"B C D", "E A F", "C A B"}, 1, 1, false, "D:2,1 DL:2,1 DR:2,1"},
        CellShapeCase{"OnlyTheTopLeftDiagonal", {"A C D", "E A F", "C D B"}, 1, 1, false, "TL:0,0"},
        CellShapeCase{"OnlyTheTopRightDiagonal", {"B C A", "E A F", "C D B"}, 1, 1, false, "TR:0,2"},
        CellShapeCase{"OnlyTheDownLeftDiagonal", {"B C D", "E A F", "A D B"}, 1, 1, false, "DL:2,0"},
        CellShapeCase{"OnlyTheDownRightDiagonal", {"B C D", "E A F", "C D A"}, 1, 1, false, "DR:2,2"},
        CellShapeCase{"ADiagonalFromTheFarCorner", {"A B", "C A"}, 1, 1, false, "TL:0,0"},
        CellShapeCase{"AColumnOneCellWide", {"A", "A", "B"}, 0, 0, false, "D:1,0 DL:1,0 DR:1,0"},
        CellShapeCase{"DiagonalsOnTheFarSideOfTheTable", {"A B A", "B A B"}, 1, 1, false, "TL:0,0 TR:0,2"},
        CellShapeCase{"NothingAlike", {"A B C", "C D E", "E F A"}, 1, 1, false, ""},
        CellShapeCase{"ABoxStopsTheRun", {"A X A A"}, 0, 2, false, "R:0,3 TR:0,3 DR:0,3"},
        CellShapeCase{"ABoxHasNoShape", {"A X A", "X X X"}, 0, 1, false, ""},
        CellShapeCase{"AnEmptyCellStopsTheRun", {"A _ A A", "B C D E"}, 0, 2, false, "R:0,3 TR:0,3 DR:0,3"},
        CellShapeCase{"AnEmptyCellHasNoShape", {"A _ A", "B A C"}, 0, 1, false, ""},
        CellShapeCase{"AHoleStopsTheRun", {"A . A A"}, 0, 2, false, "R:0,3 TR:0,3 DR:0,3"},
        CellShapeCase{"AThroughCellStopsTheRun", {"A T A A"}, 0, 2, false, "R:0,3 TR:0,3 DR:0,3"},
        CellShapeCase{"ASpiderKeepsItsPieceOut", {"A A^Spider A A"}, 0, 2, false, "R:0,3 TR:0,3 DR:0,3"},
        CellShapeCase{"ALockedPieceJoins", {"A A^Lock A"}, 0, 0, false, "R:0,1:0,2 TR:0,1 DR:0,1"},
        CellShapeCase{"ABombIsNotOfThePiecesKind", {"A S A", "S A S"}, 0, 0, false, "DR:1,1"},
        CellShapeCase{"TheLastColumnReadsNoFurther",
                      {"B A A", "C D A", "E F A"},
                      1,
                      2,
                      false,
                      "T:0,2 D:2,2 TL:0,1:0,2 TR:0,2 DL:2,2 DR:2,2"},
        // A whole page wide and a whole page high: the table's own right and bottom edges.
        CellShapeCase{"TheRightEdgeOfAFullPage",
                      {"B C D E F B C D E F B A A", "A C D E F B C D E F B C D"},
                      0,
                      12,
                      false,
                      "L:0,11 TL:0,11 DL:0,11"},
        CellShapeCase{"TheBottomEdgeOfAFullPage",
                      {"A", "B", "C", "D", "E", "F", "B", "A", "A"},
                      8,
                      0,
                      false,
                      "T:7,0 TL:7,0 TR:7,0"},
        CellShapeCase{"StayingRunsStopBeforeAPieceAboutToFall",
                      {"A A A B", "C D _ E"},
                      0,
                      0,
                      true,
                      "R:0,1 TR:0,1 DR:0,1"},
        CellShapeCase{
            "WithoutStayingTheRunGoesOn", {"A A A B", "C D _ E"}, 0, 0, false, "R:0,1:0,2 TR:0,1 DR:0,1"}),
    [](const ::testing::TestParamInfo<CellShapeCase>& info) { return std::string(info.param.name); });

// A pass that reads the kind keys once must find the shapes a single cell's check finds. The settled
// test asks whether any cell matches; HasMatch must answer what the full shape's IsMatch does, and AnyMatch
// what HasMatch says of the cells with a piece. The hint search's MayMatch may say yes too often, never no
// where a shape matches.
void ExpectQuickTestAgrees(PartsFixture& f, const std::string& where) {
    MatchFinder finder(*f.board);
    const GridTable& window = *f.board->GetVisableGrids();
    std::vector<size_t> kinds;
    MatchFinder::ReadKindKeys(window, kinds);
    bool any = false;
    for (int r = 0; r < window.rows(); ++r) {
        for (int c = 0; c < window.cols(); ++c) {
            for (bool stay : {true, false}) {
                const MatchPoint shape = finder.CheckDetection(r, c, window, stay);
                ASSERT_EQ(ShapeText(finder.CheckDetection(r, c, window, stay, kinds)), ShapeText(shape))
                    << where << " cell " << r << "," << c << " stay " << stay;
                const bool matches = shape.IsMatch();
                ASSERT_EQ(finder.HasMatch(r, c, window, stay), matches)
                    << where << " cell " << r << "," << c << " stay " << stay;
                ASSERT_TRUE(!matches || MatchFinder::MayMatch(kinds, window.cols(), r, c))
                    << where << " cell " << r << "," << c << " stay " << stay;
            }
            const BaseGrid* cell = window.At(r, c);
            any = any || (cell && cell->Element && finder.HasMatch(r, c, window, false));
        }
    }
    std::vector<size_t> keys = {7, 7, 7};  // scratch left over from another board
    EXPECT_EQ(finder.AnyMatch(window, keys), any) << where;
}

TEST(MatchShapes, QuickMatchTestAgreesWithTheShapeOnStillBoards) {
    const std::vector<std::vector<std::string>> boards = {
        {"A A A B", "C D _ E"},                                    // a run beside a piece about to fall
        {"A A B A A", "B C A D E", "C A D A F"},                   // runs of two broken up
        {"A A C", "A A D", "E F A"},                               // a square of plain pieces
        {"A^Lock A^Lock B", "A^Lock A^Lock C", "B A .", "C D _"},  // a locked square over a hole
        {"A B A", "B A B", "A B A", "A . A"},                      // no runs, holes
        {"X A A", "A X A", "A A X"},                               // boxes between
        {"S A A", "A A B", "S B A"},                               // bombs among plain pieces
        {"A T A", "A A B", "T A A"},                               // through cells
        {"A B", "A C", "A D", "B A"},                              // a run down a column
    };
    for (const auto& rows : boards) {
        PartsFixture f;
        f.OpenStill(PartsFixture::Level(rows));
        ExpectQuickTestAgrees(f, rows.front());
    }
}

TEST(MatchShapes, QuickMatchTestAgreesWithTheShapeOnEveryFrameOfPlay) {
    for (int level : {3, 20, 40}) {
        PartsFixture f(11);
        ASSERT_TRUE(f.OpenShipped(level)) << level;
        for (int move = 0; move < 3; ++move) {
            std::optional<HintResult> best = BoardHint::FindBestHintResult(*f.board);
            if (!best || !best->ToGrid.get()) break;
            f.board->SwapMatched(best->MainGrid.get(), best->ToGrid.get());
            for (int frame = 0; frame < 90; ++frame) {
                f.headless.Step();
                ExpectQuickTestAgrees(f,
                                      "level " + std::to_string(level) + " frame " + std::to_string(frame));
                if (::testing::Test::HasFatalFailure()) return;
            }
        }
    }
}

TEST(MatchSound, CloseDetectionsStepUpTheComboClipUpToFour) {
    PartsFixture f;
    f.OpenStill(PartsFixture::Level({"A B"}));
    MatchFinder finder(*f.board);
    for (int i = 0; i < 5; ++i) {
        finder.PlayDetectionSound("");
        f.headless.RunSeconds(0.5);
    }
    f.headless.RunSeconds(1.0);
    finder.PlayDetectionSound("");
    EXPECT_EQ(f.scene->sounds,
              (std::vector<std::string>{"eliminate_1.wav", "eliminate_2.wav", "eliminate_3.wav",
                                        "eliminate_4.wav", "eliminate_4.wav", "eliminate_1.wav"}));
}

}  // namespace
}  // namespace kestova::test
