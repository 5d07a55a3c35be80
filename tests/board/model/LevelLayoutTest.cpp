/*
 * Checks how RandomElements lays a level's flat grids list out as rows and columns and tidies the
 * tables and centres on the way. LayoutLevel writes a level whose cells are named after their list
 * index, so a probe can tell exactly which entry ended up at a position. The board is 13 columns
 * per page across and 9 rows per page down, and entry i sits at row i / cols, column i % cols.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/model/LevelConfig.h"
#include "tests/board/model/TestRandom.h"

namespace kestova {
namespace {

// A level whose grids list has `count` entries; entry i is a cell named "C<i>" unless it is a hole.
std::string LayoutLevel(int across, int down, int count, const std::vector<int>& holes = {}) {
    nlohmann::json grids = nlohmann::json::array();
    for (int i = 0; i < count; ++i) {
        bool hole = std::find(holes.begin(), holes.end(), i) != holes.end();
        nlohmann::json cell = {{"prefabName", hole ? "" : "C" + std::to_string(i)}};
        // A hole keeps a piece and an overlay, to show that the empty prefabName alone makes it a
        // hole.
        if (hole) {
            cell["elementConfig"] = {{"prefabName", "Apple"}};
            cell["extras"] = {"Jelly_1"};
        }
        grids.push_back(cell);
    }
    nlohmann::json level = {{"Mode", "Step"},
                            {"HorizontalNumber", across},
                            {"VerticalNumber", down},
                            {"elements", {{{"prefabName", "Apple"}, {"weight", 10}}}},
                            {"grids", grids}};
    // Dumped to text so that the case passes through FromJson like a real file.
    return level.dump();
}

struct Probe {
    int row;
    int col;
    int entry;  // index of the grids entry expected there, -1 for no cell
};

struct LayoutCase {
    const char* what;
    int across;
    int down;
    int count;
    std::vector<int> holes;
    int rows;
    int cols;
    std::vector<Probe> probes;
};

TEST(LevelLayout, IndexToRowAndColumnAcrossPagesListsAndHoles) {
    // With two pages across a row is 26 wide, so entry 13 is (0, 13), on the second page, and
    // entry 26 starts row 1; two by two pages put entry 9 * 26 + 13 = 247 at (9, 13). Twenty
    // entries on one page end at (1, 6), and the positions after it have no cell.
    const LayoutCase cases[] = {
        {"one page, full list",
         1,
         1,
         117,
         {},
         9,
         13,
         {{0, 0, 0}, {0, 12, 12}, {1, 0, 13}, {8, 12, 116}, {-1, 0, -1}, {9, 0, -1}, {0, 13, -1}}},
        {"two pages across: the row is the whole board width",
         2,
         1,
         234,
         {},
         9,
         26,
         {{0, 13, 13}, {0, 25, 25}, {1, 0, 26}, {8, 25, 233}, {9, 0, -1}, {0, 26, -1}}},
        {"two pages down", 1, 2, 234, {}, 18, 13, {{9, 0, 117}, {17, 12, 233}, {18, 0, -1}}},
        {"two by two pages", 2, 2, 468, {}, 18, 26, {{9, 13, 247}, {17, 25, 467}}},
        {"short list leaves the rest without cells",
         1,
         1,
         20,
         {},
         9,
         13,
         {{1, 6, 19}, {1, 7, -1}, {8, 12, -1}}},
        {"long list: extra entries are ignored", 1, 1, 130, {}, 9, 13, {{8, 12, 116}, {9, 0, -1}}},
        {"holes with a piece and overlays are still holes",
         1,
         1,
         117,
         {0, 14, 116},
         9,
         13,
         {{0, 0, -1}, {0, 1, 1}, {1, 1, -1}, {8, 12, -1}, {8, 11, 115}}},
        {"page counts below one are raised to one", 0, -3, 117, {}, 9, 13, {{8, 12, 116}, {9, 0, -1}}},
    };
    for (const auto& c : cases) {
        auto level = LevelConfig::FromJson(LayoutLevel(c.across, c.down, c.count, c.holes), "layout");
        ASSERT_TRUE(level) << c.what;
        EXPECT_FALSE(level->IsExist(0, 0)) << c.what << ": no cell array before the transform";
        test::SeededRandom random(7);
        level->RandomElements(random);
        ASSERT_TRUE(level->_grids) << c.what;
        EXPECT_EQ(level->_grids->rows(), c.rows) << c.what;
        EXPECT_EQ(level->_grids->cols(), c.cols) << c.what;
        for (const auto& p : c.probes) {
            SCOPED_TRACE(std::string(c.what) + " at (" + std::to_string(p.row) + "," + std::to_string(p.col) +
                         ")");
            // Positions outside the board must answer false too, which the probes at row -1, row 9
            // and column 13 check.
            EXPECT_EQ(level->IsExist(p.row, p.col), p.entry >= 0);
            if (p.entry >= 0) {
                // Same address, not an equal copy: the cell array points into the level's grids
                // list.
                EXPECT_EQ(level->_grids->At(p.row, p.col), level->grids[std::size_t(p.entry)].get());
                EXPECT_EQ(level->_grids->At(p.row, p.col)->prefabName, "C" + std::to_string(p.entry));
            }
        }
    }
}

// Zero and negative weights are dropped from both tables. Centres come from the center_ objects in
// the order of their names, not of the list, and replace the centre the file gives: center_1 is 13
// by 9 at (0, 0), so (4, 6); center_2 starts 13 columns further, so (4, 19); center_3 has sizes 0
// and -5, both raised to one, so it stays at (4, 4). The used objects leave additionals, and Frame
// stays.
TEST(LevelLayout, TransformClampsDropsAndBuildsCentres) {
    auto level = LevelConfig::FromJson(R"({
        "Mode": "Step", "HorizontalNumber": 2, "VerticalNumber": 1,
        "elements": [{"prefabName": "Apple", "weight": 10}, {"prefabName": "Book", "weight": 0},
                     {"prefabName": "Cake", "weight": -2}, {"prefabName": "Coffee", "weight": 4}],
        "targets": [{"prefabName": "Apple", "weight": 0}, {"prefabName": "Jelly", "weight": 5}],
        "centers": [{"row": 1, "col": 1}],
        "additionals": [{"fileName": "center_2", "row": 0, "col": 13, "width": 13, "height": 9},
                        {"fileName": "Frame", "row": 2, "col": 2, "width": 2, "height": 2},
                        {"fileName": "center_1", "row": 0, "col": 0, "width": 13, "height": 9},
                        {"fileName": "center_3", "row": 4, "col": 4, "width": 0, "height": -5}],
        "grids": [{"prefabName": "NormalGrid"}, {"prefabName": "NormalGrid",
                   "elements": [{"prefabName": "Hat", "weight": 1}]}]})",
                                       "transform");
    ASSERT_TRUE(level);
    test::SeededRandom random(3);
    level->RandomElements(random);
    EXPECT_EQ(level->elements, (std::vector<ElementConfig>{{"Apple", 10}, {"Coffee", 4}}));
    EXPECT_EQ(level->targets, (std::vector<ElementConfig>{{"Jelly", 5}}));
    EXPECT_EQ(level->centers, (std::vector<BoardCenter>{{4.f, 6.f}, {4.f, 19.f}, {4.f, 4.f}}));
    EXPECT_EQ(level->additionals, (std::vector<AdditionalConfig>{{"Frame", 2, 2, 2, 2}}));
    // A cell without a table of its own draws from the level table; one with a table keeps it.
    EXPECT_EQ(level->_grids->At(0, 0)->elements, level->elements);
    EXPECT_EQ(level->_grids->At(0, 1)->elements, (std::vector<ElementConfig>{{"Hat", 1}}));
}

}  // namespace
}  // namespace kestova
