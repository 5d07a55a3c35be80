/*
 * Checks how ContentAssets finds texts by asset name in the bundles of a content folder, and what
 * the level and support loaders do when such a text is missing or broken. The fixture writes a
 * small real folder tree before a test and removes it afterwards. Files and links that should be
 * found must exist before the ContentAssets object is built, since lookups go by the index it
 * made. Where reports matter, a LogCapture is set up before the step that should write them.
 */
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "board/model/ContentAssets.h"
#include "board/model/LevelFiles.h"
#include "tests/board/model/LogCapture.h"

namespace kestova {
namespace {

namespace fs = std::filesystem;

// A throwaway content folder with two bundles and a file outside them.
class ContentFolder : public ::testing::Test {
protected:
    // The process id keeps test programs that run at the same time apart. Tests within one process
    // share this path, so each relies on TearDown having emptied it.
    fs::path root = fs::temp_directory_path() / ("kestova-content-" + std::to_string(::getpid()));

    // Makes the missing parent folders first, because opening a stream does not. The stream is a
    // temporary, so it is flushed and closed when the statement ends, before a test reads the
    // file.
    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
    // Normals/2.json breaks off in the middle of its object, so it is found as a text but does not
    // parse. secret.json is sound JSON beside the bundles folder, so only the lookup can keep it
    // out.
    void SetUp() override {
        Write("bundles/level_1_20/Normals/1.json", R"({"Mode": "Step"})");
        Write("bundles/level_1_20/Normals/2.json", R"({"Mode": )");
        Write("bundles/match3/Grids/NormalGrid.prefab", "{}");
        Write("secret.json", R"({"Mode": "Step"})");
    }
    void TearDown() override { fs::remove_all(root); }
};

TEST_F(ContentFolder, NamesAreLookedUpNeverFollowedAsPaths) {
    ContentAssets assets(root);
    EXPECT_TRUE(assets.FindText("Normals/1.json"));
    EXPECT_TRUE(assets.FindText("normals/1.JSON")) << "asset names compare without case";
    EXPECT_TRUE(assets.FindText("Grids/NormalGrid")) << "a template name may leave out .prefab";
    // The optional ending is added to the name, not swapped for another one.
    EXPECT_FALSE(assets.FindText("Grids/NormalGrid.json"));
    // As paths, the first three would reach secret.json, from the bundles folder or from inside a
    // bundle. The last names the bundle itself, which is no part of an asset name.
    for (const char* escape : {"../secret.json", "../../secret.json", "Normals/../../../secret.json",
                               "/etc/passwd", "level_1_20/Normals/1.json"}) {
        EXPECT_FALSE(assets.FindText(escape)) << escape;
    }
}

TEST_F(ContentFolder, NamesDoNotDependOnHowTheFolderIsSpelt) {
    // The variants end in a separator, in a dot folder, or go down and back up, so the same folder
    // has paths of different lengths.
    for (const fs::path& spelt : {root, root / "", root / "." / "", root / "bundles" / ".."}) {
        ContentAssets assets(spelt);
        EXPECT_TRUE(assets.FindText("Normals/1.json")) << spelt;
        EXPECT_TRUE(assets.FindText("Grids/NormalGrid")) << spelt;
    }
}

// Nested folders, a name held by two bundles, links to a file and to a folder above their own.
TEST_F(ContentFolder, EveryFileIsIndexedOnceAndLinksCannotLoopTheWalk) {
    Write("bundles/level_1_20/Deep/Er/Still/Here.JSON", "deep");
    Write("bundles/match3/Normals/1.json", "second copy");
    Write("bundles/match3/Normals/10.json", "ten");
    Write("bundles/match3/normalsX.json", "beside the folder");
    fs::create_symlink(root / "bundles/level_1_20/Normals/1.json", root / "bundles/match3/Linked.json");
    fs::create_directory_symlink(root / "bundles", root / "bundles/match3/Loop");
    // This link stands where a bundle stands, and it is entered, unlike the Loop link inside a
    // bundle.
    fs::create_directory_symlink(root / "bundles/level_1_20", root / "bundles/linked_bundle");
    test::LogCapture log;
    ContentAssets assets(root);
    EXPECT_EQ(assets.FindText("deep/er/still/here.json"), "deep");
    EXPECT_EQ(assets.FindText("Linked.json"), R"({"Mode": "Step"})") << "a linked file is read";
    EXPECT_FALSE(assets.FindText("Loop/match3/Grids/NormalGrid")) << "a linked folder is not entered";
    // Folder listings come in no fixed order, so either bundle may supply the text.
    const std::string one = assets.FindText("Normals/1.json").value_or("");
    EXPECT_TRUE(one == "second copy" || one == R"({"Mode": "Step"})") << one;
    // A bundle that links to another holds all its names a second time.
    EXPECT_TRUE(log.Contains("\"normals/1.json\" is in two bundles")) << "a name in two bundles is reported";
    EXPECT_TRUE(log.Contains("\"deep/er/still/here.json\" is in two bundles"));
    // Plain character order: the dot in "1.json" sorts before the 0 in "10.json", and both come
    // before "2.json".
    const std::vector<std::string> normals{"normals/1.json", "normals/10.json", "normals/2.json"};
    EXPECT_EQ(assets.NamesUnder("normals/"), normals) << "once each, sorted, nothing beside the prefix";
    EXPECT_EQ(assets.NamesUnder("normals/1"), std::vector<std::string>(normals.begin(), normals.begin() + 2));
    EXPECT_TRUE(assets.NamesUnder("zzz").empty());
    // Three names from level_1_20 and four more from match3: the grid, 10.json, normalsX.json and
    // Linked.json. The second copies add none.
    EXPECT_EQ(assets.NamesUnder("").size(), 7u);
}

TEST_F(ContentFolder, ATextIsReadWholeWhateverItsSize) {
    std::string large(100000, 'x');
    // The letters repeat only after 182 characters, which divides no power of two, so a text
    // joined from misplaced blocks of such a size compares unequal.
    for (std::size_t i = 0; i < large.size(); i += 7) large[i] = char('a' + i % 26);
    Write("bundles/match3/Large.json", large);
    Write("bundles/match3/Empty.json", "");
    ContentAssets assets(root);
    EXPECT_EQ(assets.FindText("Large.json"), large);
    // An empty optional never equals "", so this checks both that the file was found and that it
    // has no text.
    EXPECT_EQ(assets.FindText("Empty.json"), "") << "an empty file is a text, not a missing one";
    fs::remove(root / "bundles/match3/Large.json");
    EXPECT_FALSE(assets.FindText("Large.json")) << "a file gone since the index was made gives nothing";
}

TEST_F(ContentFolder, AFolderWithoutBundlesIsReportedNotFatal) {
    test::LogCapture log;
    ContentAssets assets(root / "nowhere");
    EXPECT_TRUE(log.Contains("Cannot list the bundles under"));
    EXPECT_FALSE(assets.FindText("Normals/1.json"));
    EXPECT_TRUE(assets.NamesUnder("").empty());
}

TEST_F(ContentFolder, MissingAndBrokenLevelsGiveNothing) {
    ContentAssets assets(root);
    EXPECT_TRUE(LoadLevel(assets, "Normals", 1));
    test::LogCapture log;
    EXPECT_FALSE(LoadLevel(assets, "Normals", 3));
    // Has to be checked before level 2 is loaded, since that one does log.
    EXPECT_TRUE(log.Errors().empty()) << "a missing level is no error";
    EXPECT_FALSE(LoadLevel(assets, "Normals", 2));
    EXPECT_TRUE(log.Contains("Normals/2.json"));
    EXPECT_FALSE(LoadSupportConfig(assets));
    EXPECT_TRUE(log.Contains("SupportConfig.asset"));
}

}  // namespace
}  // namespace kestova
