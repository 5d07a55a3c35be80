/*
 * Checks which levels a support list admits and how a booster set turns into concrete line pieces.
 * Level texts are parsed and tested against one shared support list, and a support asset that
 * cannot be read must give no value and a log entry. The booster test feeds scripted draws, so the
 * orientation of each line piece is exact.
 */
#include <gtest/gtest.h>

#include "board/model/InnerBoosterConfig.h"
#include "board/model/LevelConfig.h"
#include "tests/board/model/LogCapture.h"
#include "tests/board/model/TestRandom.h"

namespace kestova {
namespace {

// Names match by file name, without folder, extension or case: "lock" finds "elements/Lock.prefab"
// and "NORMALGRID" finds "Grids/NormalGrid.prefab". Modes get no such leniency.
SupportConfig Support() {
    SupportConfig s;
    s.modes = {"Step", "Time"};
    s.prefabs = {"Grids/NormalGrid.prefab", "Apple.prefab", "Book", "Jelly_1.prefab", "elements/Lock.prefab"};
    return s;
}

TEST(SupportVersion, GateByModeAndNames) {
    struct Case {
        const char* what;
        const char* level;
        bool supported;
    };
    // One unlisted name in a tested place refuses the whole level. Cake fails as a starting piece
    // or in the level's spawn table, yet passes in a cell's own spawn table, which is not looked
    // at.
    const Case cases[] = {
        {"listed mode and names", R"({"Mode": "Step", "grids": [{"prefabName": "NormalGrid"}]})", true},
        {"mode compared exactly", R"({"Mode": "step"})", false},
        {"unlisted mode", R"({"Mode": "Puzzle"})", false},
        {"no mode", R"({})", false},
        {"names lower-cased: Random passes", R"({"Mode": "Step", "grids": [{"prefabName": "NormalGrid",
            "elementConfig": {"prefabName": "Random"}}]})",
         true},
        {"template path listed by file name", R"({"Mode": "Step", "grids": [{"prefabName": "NORMALGRID",
            "elementConfig": {"prefabName": "lock"}}]})",
         true},
        {"Grassland and Frame always pass", R"({"Mode": "Step", "additionals": [{"fileName": "Frame"}],
            "grids": [{"prefabName": "NormalGrid", "extras": ["Grassland"]}]})",
         true},
        {"center objects pass unlisted", R"({"Mode": "Step", "additionals": [{"fileName": "center_2"}]})",
         true},
        {"Centre is no center", R"({"Mode": "Step", "additionals": [{"fileName": "Centre"}]})", false},
        {"life suffix must be listed as such", R"({"Mode": "Step", "grids": [{"prefabName": "NormalGrid",
            "extras": ["Jelly_2"]}]})",
         false},
        {"unknown cell kind", R"({"Mode": "Step", "grids": [{"prefabName": "MoonGrid"}]})", false},
        {"unknown starting piece", R"({"Mode": "Step", "grids": [{"prefabName": "NormalGrid",
            "elementConfig": {"prefabName": "Cake"}}]})",
         false},
        {"unknown overlay on the piece", R"({"Mode": "Step", "grids": [{"prefabName": "NormalGrid",
            "elementConfig": {"prefabName": "Apple", "extras": ["Spider_1"]}}]})",
         false},
        {"unknown name in the level spawn table", R"({"Mode": "Step", "elements": [{"prefabName": "Cake"}]})",
         false},
        {"goals are not tested", R"({"Mode": "Step", "targets": [{"prefabName": "Cola", "weight": 3}]})",
         true},
        {"cell spawn tables are not tested", R"({"Mode": "Step", "grids": [{"prefabName": "NormalGrid",
            "elements": [{"prefabName": "Cake", "weight": 3}]}]})",
         true},
        {"holes and missing entries pass", R"({"Mode": "Step", "grids": [{"prefabName": ""}, null]})", true},
        {"version is not compared", R"({"Mode": "Time", "version": "999.0"})", true},
    };
    SupportConfig support = Support();
    for (const auto& c : cases) {
        auto level = LevelConfig::FromJson(c.level, c.what);
        // Stops here on a parse failure, since the level is dereferenced next and a refused level
        // must not be confused with an unreadable one.
        ASSERT_TRUE(level) << c.what;
        EXPECT_EQ(level->IsSupportVersion(support), c.supported) << c.what;
    }
}

TEST(SupportVersion, BrokenSupportAssetIsLoggedAndGivesNone) {
    test::LogCapture log;
    // The modes are a text where a list is expected; the log must name both the asset and the
    // field.
    EXPECT_FALSE(SupportConfig::FromJson(R"({"modes": "Step"})", "SupportConfig.asset"));
    EXPECT_TRUE(log.Contains("SupportConfig.asset"));
    EXPECT_TRUE(log.Contains("modes"));
}

TEST(InnerBoosters, LineBombBecomesALinePieceByTheDrawsParity) {
    InnerBoosterConfig set{"icon_set",
                           {"LineBomb.prefab", "Bomb.prefab", "LineBomb.prefab", "linebomb.prefab"}};
    test::ScriptedRandom random;
    // An odd draw gives the horizontal piece, an even one the vertical: 37, then 12. Only exact
    // "LineBomb.prefab" entries draw, so two values serve four entries; a further draw would
    // throw.
    random.values = {37, 12};
    EXPECT_EQ(set.RandomBoosters(random),
              (std::vector<std::string>{"HorizontalBomb.prefab", "Bomb.prefab", "VerticalBomb.prefab",
                                        "linebomb.prefab"}));
    // The set itself stays as configured, so it can be drawn from again.
    EXPECT_EQ(set.boosters[0], "LineBomb.prefab");
    random.values = {0};
    InnerBoosterConfig one{"", {"LineBomb.prefab"}};
    EXPECT_EQ(one.RandomBoosters(random), (std::vector<std::string>{"VerticalBomb.prefab"}));
}

}  // namespace
}  // namespace kestova
