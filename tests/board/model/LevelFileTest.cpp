/*
 * Checks how a level file's JSON becomes a LevelConfig: FromJson reads or refuses the text,
 * RandomElements turns the result into a playable board, and Clone hands out copies to play on.
 * Refusals must say which file was turned away and why, while a grids list longer than the board
 * is cut without an error. Reading leaves the cell array _grids unset; RandomElements builds it,
 * and copies start without it, so a level can be read once and played from clones.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "board/model/LevelConfig.h"
#include "tests/board/model/LogCapture.h"
#include "tests/board/model/TestRandom.h"

namespace kestova {
namespace {

// Key names are taken literally, odd spellings such as ModeVaule included, and unknown keys are
// skipped. In grids a null entry stays a null pointer, while an empty object becomes a cell record
// without a piece.
TEST(LevelFile, ReadsEveryKeyAsSpelledInTheFile) {
    const char* text = R"({
        "Hard": "Hard", "Mode": "Step", "ModeVaule": 25, "HorizontalNumber": 2, "VerticalNumber": 1,
        "version": "3", "unknownKey": {"ignored": true},
        "elements": [{"prefabName": "Apple", "weight": 10}],
        "targets": [{"prefabName": "Jelly", "weight": 6}],
        "additionals": [{"fileName": "Frame", "row": 1, "col": 2, "width": 3, "height": 2}],
        "centers": [{"row": 4.5, "col": 6}],
        "grids": [
            {"prefabName": "NormalGrid", "extras": ["Grassland", "Jelly_2"], "isCreator": true,
             "elementConfig": {"prefabName": "random", "extras": ["Lock"]},
             "elements": [{"prefabName": "Book", "weight": 3}],
             "tags": [{"prefabName": "prefabs", "tag": "Apple,Book"}], "prefabs": ["Cake"]},
            null,
            {}
        ]})";
    auto level = LevelConfig::FromJson(text, "Normals/1.json");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Hard, "Hard");
    EXPECT_EQ(level->Mode, "Step");
    EXPECT_EQ(level->ModeVaule, 25);
    EXPECT_EQ(level->HorizontalNumber, 2);
    EXPECT_EQ(level->VerticalNumber, 1);
    EXPECT_EQ(level->version, "3");
    EXPECT_EQ(level->elements, (std::vector<ElementConfig>{{"Apple", 10}}));
    EXPECT_EQ(level->targets, (std::vector<ElementConfig>{{"Jelly", 6}}));
    EXPECT_EQ(level->additionals, (std::vector<AdditionalConfig>{{"Frame", 1, 2, 3, 2}}));
    EXPECT_EQ(level->centers, (std::vector<BoardCenter>{{4.5f, 6.f}}));
    ASSERT_EQ(level->grids.size(), 3u);
    const GridConfig& cell = *level->grids[0];
    EXPECT_EQ(cell.prefabName, "NormalGrid");
    EXPECT_EQ(cell.extras, (std::vector<std::string>{"Grassland", "Jelly_2"}));
    EXPECT_TRUE(cell.isCreator);
    ASSERT_TRUE(cell.elementConfig);
    EXPECT_EQ(cell.elementConfig->prefabName, "random");
    EXPECT_EQ(cell.elementConfig->extras, (std::vector<std::string>{"Lock"}));
    EXPECT_EQ(cell.elements, (std::vector<ElementConfig>{{"Book", 3}}));
    EXPECT_EQ(cell.tags, (std::vector<TagConfig>{{"prefabs", "Apple,Book"}}));
    EXPECT_EQ(cell.prefabs, (std::vector<std::string>{"Cake"}));
    EXPECT_EQ(level->grids[1], nullptr);
    ASSERT_NE(level->grids[2], nullptr);
    EXPECT_FALSE(level->grids[2]->elementConfig);
    // Set up later by RandomElements, which indexes the cells by row and column.
    EXPECT_FALSE(level->_grids);
}

// An empty object is accepted: page counts of 0 are not an error here and are raised to one when
// the board is built.
TEST(LevelFile, AbsentKeysReadAsEmptyValues) {
    auto level = LevelConfig::FromJson("{}", "Normals/2.json");
    ASSERT_TRUE(level);
    EXPECT_EQ(level->Mode, "");
    EXPECT_EQ(level->ModeVaule, 0);
    EXPECT_EQ(level->HorizontalNumber, 0);
    EXPECT_TRUE(level->grids.empty());
    EXPECT_TRUE(level->elements.empty());
    EXPECT_TRUE(level->additionals.empty());
}

TEST(LevelFile, BrokenFilesAreRefusedWithAnErrorNamingTheLevel) {
    struct Case {
        const char* what;
        const char* text;
        // Text the error must contain: the JSON path of the offending value, or part of the
        // message.
        const char* reason;
    };
    // Whole numbers must fit 32 signed bits, so 4294967296 is refused, and so is a table whose
    // weights add up past that: 2147483647 + 1. A creator cell must have a spawn table with
    // positive weight. It falls back to the level's table only when it has none of its own: Book
    // at weight 0 is refused although the level offers Apple at 10.
    const Case cases[] = {
        {"not JSON", R"({"Mode": "Step",)", "not valid JSON"},
        {"not an object", R"([1, 2])", "not an object"},
        {"text given a number", R"({"Mode": 3})", "Mode"},
        {"number given a text", R"({"ModeVaule": "20"})", "ModeVaule"},
        {"fraction for a whole number", R"({"ModeVaule": 2.5})", "ModeVaule"},
        {"number past 32 bits", R"({"HorizontalNumber": 4294967296})", "HorizontalNumber"},
        {"flag given a number", R"({"grids": [{"isCreator": 1}]})", "grids[0].isCreator"},
        {"list given an object", R"({"grids": {"prefabName": "NormalGrid"}})", "grids"},
        {"cell given a text", R"({"grids": ["NormalGrid"]})", "grids[0]"},
        {"overlay given a number", R"({"grids": [{"extras": [5]}]})", "grids[0].extras[0]"},
        {"weight given a text", R"({"elements": [{"prefabName": "Apple", "weight": "10"}]})",
         "elements[0].weight"},
        {"too many pages across", R"({"HorizontalNumber": 9, "VerticalNumber": 1})", "pages"},
        {"too many pages down", R"({"HorizontalNumber": 1, "VerticalNumber": 100000})", "pages"},
        {"weights past 32 bits", R"({"elements": [{"prefabName": "Apple", "weight": 2147483647},
                                                   {"prefabName": "Book", "weight": 1}]})",
         "elements"},
        {"creator with no spawn table at all",
         R"({"grids": [{}, {"prefabName": "NormalGrid", "isCreator": true}]})",
         "grids[1] is a creator cell with an empty spawn table"},
        {"creator whose own table has no weight",
         R"({"elements": [{"prefabName": "Apple", "weight": 10}],
             "grids": [{"prefabName": "NormalGrid", "isCreator": true,
                        "elements": [{"prefabName": "Book", "weight": 0}]}]})",
         "grids[0] is a creator"},
        {"creator left the level's table of no weight",
         R"({"elements": [{"prefabName": "Apple", "weight": 0}],
             "grids": [{"prefabName": "NormalGrid", "isCreator": true}]})",
         "grids[0] is a creator"},
        {"nested deeper than any level file", R"({"Hard": [[[[[[[[[[[[[[[[[[[[1]]]]]]]]]]]]]]]]]]]})",
         "nested more than"},
    };
    for (const auto& c : cases) {
        // A fresh capture for each case, so the single error counted below cannot come from an
        // earlier one.
        test::LogCapture log;
        EXPECT_FALSE(LevelConfig::FromJson(c.text, "Normals/13.json")) << c.what;
        ASSERT_EQ(log.Errors().size(), 1u) << c.what;
        EXPECT_TRUE(log.Contains("Normals/13.json")) << c.what << ": " << log.Errors()[0];
        EXPECT_TRUE(log.Contains(c.reason)) << c.what << ": " << log.Errors()[0];
    }
}

// Counterparts of the refused creator cases: one positive weight, from either table, is enough,
// and an empty prefabName means there is no cell to check.
TEST(LevelFile, CreatorsThatCanSpawnAreAccepted) {
    const char* accepted[] = {
        // Its own table, the level having none.
        R"({"grids": [{"prefabName": "NormalGrid", "isCreator": true,
                       "elements": [{"prefabName": "Book", "weight": 1}]}]})",
        // The level's table.
        R"({"elements": [{"prefabName": "Apple", "weight": 1}],
            "grids": [{"prefabName": "NormalGrid", "isCreator": true}]})",
        // A hole is no cell, creator flag or not.
        R"({"grids": [{"prefabName": "", "isCreator": true}]})",
    };
    for (const char* text : accepted) EXPECT_TRUE(LevelConfig::FromJson(text, "Normals/3.json")) << text;
}

// A level file's `grids` list past the board's end is ignored; it is not kept either, and a file too
// large to be a level is refused before it is parsed.
TEST(LevelFile, ReadingStaysBoundedByTheBoard) {
    // Commas go before every entry but the first, since JSON allows no trailing comma.
    auto list = [](int entries, const std::string& entry) {
        std::string text;
        for (int i = 0; i < entries; ++i) text += (i ? "," : "") + entry;
        return text;
    };
    // One page is 13 columns by 9 rows, 117 cells.
    const int page = 13 * 9;
    struct Case {
        const char* what;
        int across, down, entries;
        std::size_t kept;
    };
    // The kept count is the smaller of the list length and the board's cell count. A list of 617
    // on one page keeps 117; a list of 117 on two pages, 234 cells, keeps its 117; eight by eight
    // pages hold 7488. A kept count of 0 marks a level that is refused.
    const Case cases[] = {
        {"one page, a longer list", 1, 1, page + 500, std::size_t(page)},
        {"two pages across, a shorter list", 2, 1, page, std::size_t(page)},
        {"the largest board, a longer list", 8, 8, LevelConfig::kMaxCells + 300,
         std::size_t(LevelConfig::kMaxCells)},
        {"pages above the largest board are refused anyway", 9, 1, 10, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string text = R"({"HorizontalNumber": )" + std::to_string(c.across) +
                                 R"(, "VerticalNumber": )" + std::to_string(c.down) + R"(, "grids": [)" +
                                 list(c.entries, R"({"prefabName": "NormalGrid", "extras": ["Lock"]})") +
                                 "]}";
        test::LogCapture log;
        auto level = LevelConfig::FromJson(text, "Normals/8.json");
        if (c.kept == 0) {
            EXPECT_FALSE(level);
            continue;
        }
        ASSERT_TRUE(level);
        EXPECT_EQ(level->grids.size(), c.kept);
        // The last kept entry must be a full record with its overlays, so the cut falls between
        // entries.
        ASSERT_TRUE(level->grids.back());
        EXPECT_EQ(level->grids.back()->extras, std::vector<std::string>{"Lock"});
        // Leaving out the surplus entries is not an error.
        EXPECT_TRUE(log.Errors().empty());
    }

    // Exactly at the limit it is read; one byte more and it is refused with the reason.
    std::string atLimit = R"({"Mode": "Step"})";
    // Trailing spaces are valid JSON, so padding changes nothing but the length.
    atLimit.append(LevelConfig::kMaxFileBytes - atLimit.size(), ' ');
    EXPECT_TRUE(LevelConfig::FromJson(atLimit, "Normals/9.json"));
    test::LogCapture log;
    EXPECT_FALSE(LevelConfig::FromJson(atLimit + " ", "Normals/9.json"));
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_TRUE(log.Contains("Normals/9.json"));
    EXPECT_TRUE(log.Contains("bytes, more than the " + std::to_string(LevelConfig::kMaxFileBytes)));
}

// View centres from `center_` objects of any size; a size below one counts as one, even the
// smallest whole number (which once overflowed).
TEST(LevelFile, CentreObjectsOfAnySizeGiveFiniteCentres) {
    // A centre lies at row + (height - 1) / 2 and col + (width - 1) / 2, with sizes below one
    // raised to one first. For center_2 that gives column 3 + 2 / 2 = 4; for center_1 the smallest
    // int becomes 1, so the centre stays at (4, 6). Taking 1 from that smallest value directly
    // would overflow.
    auto level = LevelConfig::FromJson(
        R"({"Mode": "Step", "additionals": [
              {"fileName": "center_1", "row": 4, "col": 6, "width": -2147483648, "height": -2147483648},
              {"fileName": "center_2", "row": 2, "col": 3, "width": 3, "height": 2147483647},
              {"fileName": "center_3", "row": 0, "col": 0, "width": 0, "height": 0}]})",
        "Normals/4.json");
    ASSERT_TRUE(level);
    test::SeededRandom random(1);
    level->RandomElements(random);
    ASSERT_EQ(level->centers.size(), 3u);
    EXPECT_EQ(level->centers[0], (BoardCenter{4, 6}));
    EXPECT_EQ(level->centers[1].col, 4);
    // At this size neighbouring floats are 128 apart, so the comparison has to allow for rounding.
    EXPECT_FLOAT_EQ(level->centers[1].row, 2 + 2147483646.f * 0.5f);
    EXPECT_EQ(level->centers[2], (BoardCenter{0, 0}));
}

TEST(LevelFile, CloneIsADeepCopyWithoutTheCellArray) {
    auto level = LevelConfig::FromJson(
        R"({"Mode": "Step", "HorizontalNumber": 1, "VerticalNumber": 1,
            "elements": [{"prefabName": "Apple", "weight": 10}],
            "grids": [{"prefabName": "NormalGrid", "isCreator": true, "prefabs": ["Book"]}, null]})",
        "Normals/1.json");
    ASSERT_TRUE(level);
    test::SeededRandom random(1);
    LevelConfig played = level->Clone();
    played.RandomElements(random);
    // Book can only come from the cell's own prefabs list, as the level table holds nothing but
    // Apple.
    EXPECT_EQ(played.grids[0]->Random(random), "Book");

    // Taken after the first clone was played, so a draw that changed the level's own prefabs list
    // would show up here.
    LevelConfig again = level->Clone();
    ASSERT_EQ(again.grids.size(), 2u);
    EXPECT_EQ(again.grids[1], nullptr);
    EXPECT_EQ(again.grids[0]->prefabs, (std::vector<std::string>{"Book"}));
    // The cell array points at the records of its own level, so a copy carrying it over would
    // point into the other level's cells.
    EXPECT_FALSE(played.Clone()._grids);
    // Comparing the JSON covers the fields the checks above leave out.
    EXPECT_EQ(level->ToJson(), again.ToJson());
    // A play that changes its records leaves the level as read.
    again.grids[0]->prefabs.push_back("Cake");
    again.grids[0]->isCreator = false;
    EXPECT_EQ(level->grids[0]->prefabs, (std::vector<std::string>{"Book"}));
    EXPECT_TRUE(level->grids[0]->isCreator);
}

TEST(LevelFile, CloneWithoutCellsKeepsEverythingElse) {
    auto level = LevelConfig::FromJson(
        R"({"Hard": "hard", "Mode": "Puzzle", "ModeVaule": 12, "HorizontalNumber": 2, "VerticalNumber": 1,
            "elements": [{"prefabName": "Apple", "weight": 10}],
            "targets": [{"prefabName": "Cheese", "weight": 4}],
            "additionals": [{"fileName": "center_0", "row": 1, "col": 2, "width": 3, "height": 4}],
            "centers": [{"row": 1.5, "col": 2.5}], "version": "3",
            "grids": [{"prefabName": "NormalGrid"}, null]})",
        "Normals/1.json");
    ASSERT_TRUE(level);
    nlohmann::json expected = level->ToJson();
    // The expected value is the full level with grids emptied, not removed, so the comparison
    // covers every other key ToJson writes.
    expected["grids"] = nlohmann::json::array();
    EXPECT_EQ(level->CloneWithoutCells().ToJson(), expected);
}

}  // namespace
}  // namespace kestova
