#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "board/model/LevelConfig.h"
#include "tests/board/model/TestRandom.h"
#include "tests/support/JsonText.h"

namespace kestova {
namespace {

// Draws once for every value r can take and counts the winners.
std::map<std::string, int> CountOverEveryValue(const std::vector<ElementConfig>& table) {
    int sum = 0;
    for (const auto& e : table) sum += e.weight;
    test::ScriptedRandom random;
    for (int r = 0; r < sum; ++r) random.values.push_back(r);
    std::map<std::string, int> counts;
    for (int r = 0; r < sum; ++r) ++counts[GridConfig::WeightedDraw(table, random)];
    return counts;
}

TEST(SpawnDraw, WeightedDrawFavoursTheFirstEntryByOneValue) {
    struct Case {
        std::vector<ElementConfig> table;
        std::map<std::string, int> counts;
    };
    const Case cases[] = {
        {{{"Apple", 10}, {"Book", 1}}, {{"Apple", 11}}},
        {{{"Apple", 1}, {"Book", 1}, {"Cake", 1}}, {{"Apple", 2}, {"Book", 1}}},
        {{{"Apple", 10}, {"Book", 10}, {"Cake", 10}, {"Coffee", 10}, {"Hat", 10}, {"Flower", 10}},
         {{"Apple", 11}, {"Book", 10}, {"Cake", 10}, {"Coffee", 10}, {"Hat", 10}, {"Flower", 9}}},
        {{{"Hat", 7}}, {{"Hat", 7}}},
    };
    for (const auto& c : cases) EXPECT_EQ(CountOverEveryValue(c.table), c.counts);
}

TEST(SpawnDraw, FixedSeedDistributionFollowsTheWeights) {
    GridConfig cell;
    cell.elements = {{"Apple", 10}, {"Book", 10}, {"Cake", 10}, {"Coffee", 10}, {"Hat", 10}, {"Flower", 10}};
    test::SeededRandom random(20261218);
    const int draws = 60000;
    std::map<std::string, int> counts;
    for (int i = 0; i < draws; ++i) ++counts[cell.Random(random)];
    const std::map<std::string, double> expected = {{"Apple", 11 / 60.0}, {"Book", 10 / 60.0},
                                                    {"Cake", 10 / 60.0},  {"Coffee", 10 / 60.0},
                                                    {"Hat", 10 / 60.0},   {"Flower", 9 / 60.0}};
    for (const auto& [name, share] : expected)
        EXPECT_NEAR(counts[name] / double(draws), share, 0.006) << name;

    // The same seed gives the same draws.
    test::SeededRandom a(99), b(99);
    for (int i = 0; i < 100; ++i) ASSERT_EQ(cell.Random(a), cell.Random(b));
}

TEST(SpawnDraw, QueueFirstThenTableAndColoursOnly) {
    GridConfig cell;
    cell.elements = {{"Box", 5}, {"Apple", 1}, {"Jelly_1", 2}, {"Book", 1}};
    cell.prefabs = {"Cake", "Box"};
    test::ScriptedRandom random;
    EXPECT_EQ(cell.Random(random), "Cake");
    EXPECT_EQ(cell.Random(random), "Box");
    random.values = {6};  // r = 6: Box takes 0..5, Apple 6
    EXPECT_EQ(cell.Random(random), "Apple");
    // Only the colours take part: [Apple 1, Book 1], where Apple takes both values of r.
    random.values = {0, 1};
    EXPECT_EQ(cell.RandomElement(random, {}), "Apple");
    EXPECT_EQ(cell.RandomElement(random, {}), "Apple");
    random.values = {0};
    EXPECT_EQ(cell.RandomElement(random, {"Apple"}), "Book");
    // Everything excluded: the exclusions give way rather than leave the cell empty.
    random.values = {0};
    EXPECT_EQ(cell.RandomElement(random, {"Apple", "Book"}), "Apple");
}

// A starting draw takes the table's colours in order, never another kind of piece, less the excluded
// ones; with every colour excluded it takes them all back rather than some colour off the table.
TEST(SpawnDraw, StartingDrawSkipsExcludedColoursUnlessNoneWouldBeLeft) {
    GridConfig cell;
    cell.elements = {{"Flower", 10}, {"HorizontalBomb", 10}, {"Hat", 10}, {"Book", 0}};
    const struct {
        std::vector<std::string> exclude;
        int value;
        const char* drawn;
    } cases[] = {
        {{}, 15, "Hat"},                      // Flower Hat Book: 15 is past Flower's 10
        {{"Flower"}, 5, "Hat"},               // Hat Book
        {{"Hat", "Book"}, 9, "Flower"},       // Flower alone
        {{"Flower", "Hat", "Book"}, 15, "Hat"},  // all back: Flower Hat Book
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        test::ScriptedRandom random;
        random.values = {c.value};
        EXPECT_EQ(cell.RandomElement(random, c.exclude), c.drawn);
        EXPECT_TRUE(random.values.empty());
    }
}

TEST(SpawnDraw, GetTagTakesTheFirstEntry) {
    GridConfig cell;
    EXPECT_EQ(cell.GetTag("PortalIn"), "");
    cell.tags = {{"PortalIn", "a"}, {"PortalIn", "b"}, {"NormalGrid", "c"}};
    EXPECT_EQ(cell.GetTag("PortalIn"), "a");
    EXPECT_EQ(cell.GetTag("portalin"), "");
}

TEST(SpawnDraw, LevelCompletedSwitchesCreatorsToPlainColoursButKeepsTheQueue) {
    auto level = LevelConfig::FromJson(R"({"Mode": "Step", "elements": [{"prefabName": "Box", "weight": 5}],
        "grids": [{"prefabName": "NormalGrid", "isCreator": true, "prefabs": ["Bottle"]},
                  {"prefabName": "NormalGrid"}]})",
                                       "completed");
    ASSERT_TRUE(level);
    test::SeededRandom random(5);
    level->RandomElements(random);
    level->LevelCompleted();
    const std::vector<ElementConfig> plain = {{"Apple", 10},  {"Book", 10}, {"Cake", 10},
                                              {"Coffee", 10}, {"Hat", 10},  {"Flower", 10}};
    EXPECT_EQ(level->grids[0]->elements, plain);
    EXPECT_EQ(level->grids[1]->elements, (std::vector<ElementConfig>{{"Box", 5}}));
    EXPECT_EQ(level->grids[0]->Random(random), "Bottle");
    EXPECT_TRUE(IsColourName(level->grids[0]->Random(random)));
}

// A 1 x 1 page level whose first rows are given as starting-piece names ("" = no cell).
LevelConfig StartLevel(const std::vector<std::vector<std::string>>& rows, const nlohmann::json& elements,
                       const nlohmann::json& targets = nlohmann::json::array()) {
    nlohmann::json grids = nlohmann::json::array();
    for (const auto& row : rows) {
        for (int col = 0; col < 13; ++col) {
            std::string name = col < int(row.size()) ? row[std::size_t(col)] : "";
            if (name == "-") {
                grids.push_back({{"prefabName", ""}});
            } else {
                grids.push_back({{"prefabName", "NormalGrid"}, {"elementConfig", {{"prefabName", name}}}});
            }
        }
    }
    nlohmann::json level = {{"Mode", "Step"},       {"HorizontalNumber", 1}, {"VerticalNumber", 1},
                            {"elements", elements}, {"targets", targets},    {"grids", grids}};
    return *LevelConfig::FromJson(level.dump(), "start");
}

const nlohmann::json kSixColours = testing::ParseJson(R"([
    {"prefabName": "Apple", "weight": 10}, {"prefabName": "Book", "weight": 10},
    {"prefabName": "Cake", "weight": 10}, {"prefabName": "Coffee", "weight": 10},
    {"prefabName": "Hat", "weight": 10}, {"prefabName": "Flower", "weight": 10}])");

TEST(LoadTransform, RandomStartingPiecesNeverCompleteAReadyMatch) {
    // Goals on every colour keep the permutation out of the way.
    nlohmann::json goals = nlohmann::json::array();
    for (const auto& e : kSixColours) goals.push_back({{"prefabName", e["prefabName"]}, {"weight", 1}});
    for (std::uint64_t seed = 1; seed <= 40; ++seed) {
        LevelConfig level =
            StartLevel({{"", "", "Book"}, {"", "", "Book"}, {"Cake", "Cake", "random", "Hat", "Hat"}},
                       kSixColours, goals);
        test::SeededRandom random(seed);
        level.RandomElements(random);
        const std::string& drawn = level._grids->At(2, 2)->StartName();
        EXPECT_TRUE(drawn != "Cake" && drawn != "Book" && drawn != "Hat" && IsColourName(drawn)) << drawn;
    }
}

// Each way a random cell could complete a match (a line of three either way, a square of four) keeps
// that colour out of its draw, and only when every other cell of the shape holds it.
TEST(LoadTransform, EveryMatchShapeAroundARandomCellExcludesItsColour) {
    const nlohmann::json two = testing::ParseJson(
        R"([{"prefabName": "Book", "weight": 10}, {"prefabName": "Apple", "weight": 10}])");
    const struct {
        const char* name;
        std::vector<std::pair<int, int>> cells;  // row, column from the random cell
    } shapes[] = {
        {"two above", {{-1, 0}, {-2, 0}}},   {"two below", {{1, 0}, {2, 0}}},
        {"above and below", {{-1, 0}, {1, 0}}}, {"two left", {{0, -1}, {0, -2}}},
        {"two right", {{0, 1}, {0, 2}}},     {"left and right", {{0, -1}, {0, 1}}},
        {"square up left", {{-1, -1}, {0, -1}, {-1, 0}}}, {"square down right", {{1, 1}, {0, 1}, {1, 0}}},
        {"square up right", {{-1, 1}, {0, 1}, {-1, 0}}}, {"square down left", {{1, -1}, {0, -1}, {1, 0}}},
    };
    // Book is the table's first entry, so a first draw of 0 picks it unless it is excluded.
    auto drawn = [&](const std::vector<std::pair<int, int>>& books) {
        std::vector<std::vector<std::string>> rows(5, std::vector<std::string>(5, ""));
        rows[2][2] = "random";
        for (const auto& [dr, dc] : books) rows[std::size_t(2 + dr)][std::size_t(2 + dc)] = "Book";
        LevelConfig level = StartLevel(rows, two, two);
        test::ScriptedRandom random;
        random.values = {0};
        level.RandomElements(random);
        return level._grids->At(2, 2)->StartName();
    };
    for (const auto& shape : shapes) {
        SCOPED_TRACE(shape.name);
        EXPECT_EQ(drawn(shape.cells), "Apple");
        for (std::size_t left = 0; left < shape.cells.size(); ++left) {
            auto partial = shape.cells;
            partial.erase(partial.begin() + std::ptrdiff_t(left));
            EXPECT_EQ(drawn(partial), "Book") << "without cell " << left;
        }
    }
}

TEST(LoadTransform, CellsAreResolvedInReadingOrder) {
    nlohmann::json goals = nlohmann::json::array();
    for (const auto& e : kSixColours) goals.push_back({{"prefabName", e["prefabName"]}, {"weight", 1}});
    // Row 0: Apple Apple random random. The left random sees Apple Apple and the text "random" on its right.
    LevelConfig level = StartLevel({{"Apple", "Apple", "random", "random"}}, kSixColours, goals);
    test::ScriptedRandom random;
    random.values = {0, 0};
    level.RandomElements(random);
    // First draw: Apple excluded, table [Book..Flower] r=0 -> Book. Second: left neighbour Book and
    // Apple two away do not agree, so nothing is excluded: r=0 -> Apple.
    EXPECT_EQ(level._grids->At(0, 2)->StartName(), "Book");
    EXPECT_EQ(level._grids->At(0, 3)->StartName(), "Apple");
}

TEST(LoadTransform, RandomAtTheBoardEdgeAndBesideHolesExcludesNothing) {
    nlohmann::json goals = nlohmann::json::array();
    for (const auto& e : kSixColours) goals.push_back({{"prefabName", e["prefabName"]}, {"weight", 1}});
    LevelConfig level = StartLevel({{"random", "-", "Book", "Book"}}, kSixColours, goals);
    test::ScriptedRandom random;
    random.values = {0};
    level.RandomElements(random);
    EXPECT_EQ(level._grids->At(0, 0)->StartName(), "Apple");
    EXPECT_EQ(level.CalcExclude({{0, 2}, {0, 3}}), "Book");
    EXPECT_EQ(level.CalcExclude({{0, 1}, {0, 2}}), "");
    EXPECT_EQ(level.CalcExclude({{-1, 2}, {0, 2}}), "");
}

TEST(LoadTransform, ColoursArePermutedAmongNonGoalSpawnColoursOnly) {
    nlohmann::json four = testing::ParseJson(R"([
        {"prefabName": "Apple", "weight": 10}, {"prefabName": "Book", "weight": 10},
        {"prefabName": "Cake", "weight": 10}, {"prefabName": "Coffee", "weight": 10}])");
    nlohmann::json goals = testing::ParseJson(R"([{"prefabName": "Apple", "weight": 20}])");
    bool sawChange = false;
    for (std::uint64_t seed = 1; seed <= 30; ++seed) {
        LevelConfig level = StartLevel({{"Apple", "Book", "Cake", "Coffee", "Hat", "Flower"}}, four, goals);
        test::SeededRandom random(seed);
        level.RandomElements(random);
        std::vector<std::string> row;
        for (int c = 0; c < 6; ++c) row.push_back(level._grids->At(0, c)->StartName());
        EXPECT_EQ(row[0], "Apple");
        EXPECT_EQ(row[4], "Hat");
        EXPECT_EQ(row[5], "Flower");
        std::vector<std::string> middle(row.begin() + 1, row.begin() + 4);
        std::sort(middle.begin(), middle.end());
        EXPECT_EQ(middle, (std::vector<std::string>{"Book", "Cake", "Coffee"}));
        sawChange = sawChange || row[1] != "Book";
    }
    EXPECT_TRUE(sawChange);
}

TEST(LoadTransform, PrefabsTagIsSplitAndPermuted) {
    nlohmann::json three = testing::ParseJson(R"([
        {"prefabName": "Book", "weight": 10}, {"prefabName": "Cake", "weight": 10},
        {"prefabName": "Coffee", "weight": 10}])");
    nlohmann::json level = {{"Mode", "Step"},
                            {"elements", three},
                            {"grids",
                             {{{"prefabName", "NormalGrid"},
                               {"isCreator", true},
                               {"prefabs", {"Hat"}},
                               {"tags",
                                {{{"prefabName", "prefabs"}, {"tag", "Book,Cake,,Box"}},
                                 {{"prefabName", "prefabs"}, {"tag", "x"}}}}},
                              {{"prefabName", "NormalGrid"},
                               {"prefabs", {"Book"}},
                               {"tags", {{{"prefabName", "prefabs"}, {"tag", ""}}}}}}}};
    auto parsed = LevelConfig::FromJson(level.dump(), "tags");
    ASSERT_TRUE(parsed);
    // Sort keys put Book (key 1) last, Cake (key 2) first, Coffee (key 0)...: the shuffled list is
    // ordered by key: Coffee, Book, Cake, so Book->Coffee, Cake->Book, Coffee->Cake.
    test::ScriptedRandom random;
    random.guids = {"1", "2", "0"};
    parsed->RandomElements(random);
    EXPECT_EQ(parsed->grids[0]->prefabs, (std::vector<std::string>{"Coffee", "Book", "", "Box"}));
    // An empty tag leaves the file's queue as it was, unpermuted.
    EXPECT_EQ(parsed->grids[1]->prefabs, (std::vector<std::string>{"Book"}));
}

}  // namespace
}  // namespace kestova
