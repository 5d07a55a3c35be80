#include <gtest/gtest.h>

#include "board/model/LevelConfig.h"
#include "tests/board/model/LogCapture.h"
#include "tests/board/model/TestRandom.h"

namespace kestova {
namespace {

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
    EXPECT_FALSE(level->_grids);
}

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
        const char* reason;
    };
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
    };
    for (const auto& c : cases) {
        test::LogCapture log;
        EXPECT_FALSE(LevelConfig::FromJson(c.text, "Normals/13.json")) << c.what;
        ASSERT_EQ(log.Errors().size(), 1u) << c.what;
        EXPECT_TRUE(log.Contains("Normals/13.json")) << c.what << ": " << log.Errors()[0];
        EXPECT_TRUE(log.Contains(c.reason)) << c.what << ": " << log.Errors()[0];
    }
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
    EXPECT_EQ(played.grids[0]->Random(random), "Book");

    LevelConfig again = level->Clone();
    ASSERT_EQ(again.grids.size(), 2u);
    EXPECT_EQ(again.grids[1], nullptr);
    EXPECT_EQ(again.grids[0]->prefabs, (std::vector<std::string>{"Book"}));
    EXPECT_FALSE(played.Clone()._grids);
    EXPECT_EQ(level->ToJson(), again.ToJson());
}

}  // namespace
}  // namespace kestova
