#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "board/model/ContentAssets.h"
#include "board/model/LevelFiles.h"
#include "tests/board/model/LogCapture.h"

namespace kestova {
namespace {

namespace fs = std::filesystem;

// A throwaway content folder with two bundles and a file outside them.
class ContentFolder : public ::testing::Test {
protected:
    fs::path root = fs::temp_directory_path() / ("kestova-content-" + std::to_string(::getpid()));

    void Write(const fs::path& relative, const std::string& text) {
        fs::create_directories((root / relative).parent_path());
        std::ofstream(root / relative) << text;
    }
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
    EXPECT_FALSE(assets.FindText("Grids/NormalGrid.json"));
    for (const char* escape : {"../secret.json", "../../secret.json", "Normals/../../../secret.json",
                               "/etc/passwd", "level_1_20/Normals/1.json"}) {
        EXPECT_FALSE(assets.FindText(escape)) << escape;
    }
}

TEST_F(ContentFolder, NamesDoNotDependOnHowTheFolderIsSpelt) {
    for (const fs::path& spelt : {root, root / "", root / "." / "", root / "bundles" / ".."}) {
        ContentAssets assets(spelt);
        EXPECT_TRUE(assets.FindText("Normals/1.json")) << spelt;
        EXPECT_TRUE(assets.FindText("Grids/NormalGrid")) << spelt;
    }
}

TEST_F(ContentFolder, MissingAndBrokenLevelsGiveNothing) {
    ContentAssets assets(root);
    EXPECT_TRUE(LoadLevel(assets, "Normals", 1));
    test::LogCapture log;
    EXPECT_FALSE(LoadLevel(assets, "Normals", 3));
    EXPECT_TRUE(log.Errors().empty()) << "a missing level is no error";
    EXPECT_FALSE(LoadLevel(assets, "Normals", 2));
    EXPECT_TRUE(log.Contains("Normals/2.json"));
    EXPECT_FALSE(LoadSupportConfig(assets));
    EXPECT_TRUE(log.Contains("SupportConfig.asset"));
}

}  // namespace
}  // namespace kestova
