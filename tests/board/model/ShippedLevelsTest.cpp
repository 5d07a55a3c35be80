/*
 * Parses the level files under "normals/" and checks that they fit the rest of the shipped
 * content. The fixture loads them into a list before each test, and the tests then look at
 * numbering, the support configuration, the templates that cells and overlays name, and the boards
 * play would start from. That last test works on clones, because RandomElements rewrites a level
 * in place. TemplateOf ties the names used in levels to template names and to goals.
 */
#include <gtest/gtest.h>

#include <set>

#include "board/model/BoardConstants.h"
#include "board/model/ContentAssets.h"
#include "board/model/LevelFiles.h"
#include "tests/board/model/LogCapture.h"
#include "tests/board/model/TestRandom.h"

namespace kestova {
namespace {

// The template a level name asks for: "Jelly_2" is the template "Jelly" with two lives.
std::string TemplateOf(const std::string& name) {
    // Only digits after the last underscore count as lives: "Jelly_2" gives "Jelly", while
    // "Jelly_" and "Jelly_a" come back whole.
    auto underscore = name.rfind('_');
    if (underscore != std::string::npos && underscore + 1 < name.size() &&
        name.find_first_not_of("0123456789", underscore + 1) == std::string::npos) {
        return name.substr(0, underscore);
    }
    return name;
}

class ShippedLevels : public ::testing::Test {
protected:
    ContentAssets assets{ContentAssets::DefaultContentDir()};
    std::vector<std::pair<std::string, LevelConfig>> levels;

    void SetUp() override {
        test::LogCapture log;
        for (const auto& name : assets.NamesUnder("normals/")) {
            auto text = assets.FindText(name);
            // A fatal failure in SetUp leaves it at once and gtest then skips the test body, so no
            // test runs on a half-filled list.
            ASSERT_TRUE(text) << name;
            auto level = LevelConfig::FromJson(*text, name);
            ASSERT_TRUE(level) << name << ": " << (log.Errors().empty() ? "" : log.Errors().back());
            levels.emplace_back(name, std::move(*level));
        }
    }

    bool HasTemplate(const std::string& name) const { return assets.FindText(name).has_value(); }
};

TEST_F(ShippedLevels, LevelsAreNumberedWithoutGapsFromOne) {
    // Without a lower bound, an empty folder would pass the loops over levels in silence.
    ASSERT_GE(levels.size(), 10u);
    for (std::size_t n = 1; n <= levels.size(); ++n) {
        EXPECT_TRUE(LoadLevel(assets, "Normals", int(n))) << "level " << n;
    }
    // With 12 files, levels 1 to 12 must load and 13 must not. A gap at 5 would leave 12 files
    // ending at 13, so both checks would fail.
    EXPECT_FALSE(LoadLevel(assets, "Normals", int(levels.size()) + 1));
}

TEST_F(ShippedLevels, EveryLevelIsSupportedByTheShippedConfiguration) {
    auto support = LoadSupportConfig(assets);
    ASSERT_TRUE(support);
    for (const auto& [name, level] : levels) EXPECT_TRUE(level.IsSupportVersion(*support)) << name;
}

TEST_F(ShippedLevels, EveryNamedCellAndOverlayHasATemplate) {
    for (const auto& [name, level] : levels) {
        for (const auto& grid : level.grids) {
            // A cell with an empty name is a hole, and its overlays are skipped along with it.
            if (!grid || grid->prefabName.empty()) continue;
            EXPECT_TRUE(HasTemplate("Grids/" + grid->prefabName + ".prefab"))
                << name << ": " << grid->prefabName;
            std::vector<std::string> names = grid->extras;
            if (grid->elementConfig) {
                names.insert(names.end(), grid->elementConfig->extras.begin(),
                             grid->elementConfig->extras.end());
                if (!IsColourName(grid->elementConfig->prefabName) &&
                    grid->elementConfig->prefabName != "random")
                    names.push_back(grid->elementConfig->prefabName);
            }
            for (const auto& overlay : names) {
                if (overlay.empty() || overlay == "Grassland") continue;
                EXPECT_TRUE(HasTemplate(TemplateOf(overlay))) << name << ": " << overlay;
            }
        }
        for (const auto& a : level.additionals) {
            // The size is part of the template's name: width 3 and height 2 look up "Frame(3,2)",
            // with no space.
            if (a.fileName == "Frame") {
                EXPECT_TRUE(
                    HasTemplate("Frame(" + std::to_string(a.width) + "," + std::to_string(a.height) + ")"))
                    << name << ": frame " << a.width << "x" << a.height;
            }
        }
    }
}

TEST_F(ShippedLevels, PlayCopiesAreWellFormed) {
    for (const auto& [name, file] : levels) {
        SCOPED_TRACE(name);
        EXPECT_GT(file.ModeVaule, 0);
        EXPECT_FALSE(file.targets.empty());
        for (std::uint64_t seed = 1; seed <= 5; ++seed) {
            // Each seed starts from a fresh clone, as drawing replaces the "random" cells and a
            // second draw on the same copy would find none.
            LevelConfig level = file.Clone();
            test::SeededRandom random(seed);
            level.RandomElements(random);
            const GridArray& cells = *level._grids;
            std::set<std::string> onBoard;
            // Counts per tag, compared as whole maps: two entrances tagged "a" need exactly two
            // exits tagged "a".
            std::map<std::string, int> portalsIn, portalsOut;
            int creators = 0;
            for (int r = 0; r < cells.rows(); ++r) {
                for (int c = 0; c < cells.cols(); ++c) {
                    const GridConfig* cell = cells.At(r, c);
                    if (!cell) continue;
                    bool hasColour =
                        std::any_of(cell->elements.begin(), cell->elements.end(),
                                    [](const auto& e) { return IsColourName(e.prefabName) && e.weight > 0; });
                    if (cell->isCreator) ++creators;
                    if (cell->isCreator || cell->elementConfig) {
                        EXPECT_TRUE(hasColour) << "(" << r << "," << c << ")";
                    }
                    if (cell->elementConfig) {
                        EXPECT_NE(ToLowerAscii(cell->StartName()), "random");
                        // The lives are cut off so that a goal "Jelly" is met by a starting piece
                        // "Jelly_2".
                        onBoard.insert(TemplateOf(cell->StartName()));
                        for (const auto& e : cell->elementConfig->extras) onBoard.insert(TemplateOf(e));
                    }
                    for (const auto& e : cell->extras) {
                        onBoard.insert(TemplateOf(e));
                        if (e == "PortalIn") ++portalsIn[cell->GetTag(e)];
                        if (e == "PortalOut") ++portalsOut[cell->GetTag(e)];
                    }
                }
            }
            EXPECT_GT(creators, 0);
            EXPECT_EQ(portalsIn, portalsOut) << "every entrance needs an exit with its tag";
            for (const auto& a : level.additionals) {
                onBoard.insert(a.fileName);
                // Machines put their goods on the board during play.
                if (a.fileName.starts_with("HotDogMachine")) onBoard.insert("HotDog");
                if (a.fileName.starts_with("ColaMachine")) onBoard.insert("Cola");
            }
            for (const auto& goal : level.targets) {
                // A goal can be met by a piece in the level's spawn table, whatever its weight
                // there, or by one gathered from the board above.
                bool spawns = std::any_of(level.elements.begin(), level.elements.end(),
                                          [&](const auto& e) { return e.prefabName == goal.prefabName; });
                EXPECT_TRUE(spawns || onBoard.count(goal.prefabName)) << "goal " << goal.prefabName;
            }
            // Random starting pieces never line up three in a row or a 2 x 2 square.
            auto colourAt = [&](int r, int c) -> std::string {
                // The scans below ask for cells up to two past the last row and column, so they
                // rely on At giving null there.
                const GridConfig* cell = cells.At(r, c);
                return cell && IsColourName(cell->StartName()) ? cell->StartName() : std::string();
            };
            for (int r = 0; r < cells.rows(); ++r) {
                for (int c = 0; c < cells.cols(); ++c) {
                    std::string here = colourAt(r, c);
                    // Holes and pieces without a colour give an empty string, and three of them in
                    // a row would otherwise look like a match.
                    if (here.empty()) continue;
                    // Looking right and down is enough, because each run or square is met from its
                    // top left cell. Pieces fixed in the file are held to this as well as drawn
                    // ones.
                    EXPECT_FALSE(here == colourAt(r, c + 1) && here == colourAt(r, c + 2))
                        << "row at " << r << "," << c;
                    EXPECT_FALSE(here == colourAt(r + 1, c) && here == colourAt(r + 2, c))
                        << "column at " << r << "," << c;
                    EXPECT_FALSE(here == colourAt(r, c + 1) && here == colourAt(r + 1, c) &&
                                 here == colourAt(r + 1, c + 1))
                        << "square at " << r << "," << c;
                }
            }
        }
    }
}

}  // namespace
}  // namespace kestova
