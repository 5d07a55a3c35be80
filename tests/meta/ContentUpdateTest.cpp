#include <gtest/gtest.h>

#include <fstream>

#include "economy/CurrentLevel.h"
#include "engine/assets/BundlePacker.h"
#include "engine/platform/Folders.h"
#include "framework/LoaderHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "meta/ContentUpdate.h"
#include "tests/framework/TempFolder.h"
#include "tests/meta/ShippedContentFixture.h"

namespace kestova {
namespace {

using KestovaHelper::LevelBundleRange;

TEST(LevelBundleNameTest, OnlyThreeNumberedPartsNameALevelRange) {
    struct Case {
        const char* name;
        std::optional<std::pair<int, int>> range;
    };
    const Case cases[] = {
        {"level_1_20.assetbundle", std::pair{1, 20}},
        {"level_21_40.assetbundle", std::pair{21, 40}},
        {"level_1_20_3.assetbundle", std::nullopt},
        {"level_1.assetbundle", std::nullopt},
        {"level_a_b.assetbundle", std::nullopt},
        {"city.assetbundle", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(LevelBundleRange(c.name), c.range) << c.name;
}

TEST(LevelBundleNameTest, MaxLevelIsTheHighestLastLevelAndKeepsItsValueWithoutLevelBundles) {
    KestovaHelper2::MaxLevel() = 7;
    KestovaHelper::UpdateMaxLevel({"common.assetbundle", "city.assetbundle"});
    EXPECT_EQ(KestovaHelper2::MaxLevel(), 7);
    KestovaHelper::UpdateMaxLevel({"level_odd.assetbundle"});
    EXPECT_EQ(KestovaHelper2::MaxLevel(), -1) << "a badly named level bundle counts -1";
    KestovaHelper::UpdateMaxLevel({"level_21_40.assetbundle", "level_odd.assetbundle", "level_1_20.assetbundle"});
    EXPECT_EQ(KestovaHelper2::MaxLevel(), 40);
}

// A data folder holding packed bundles and their manifest, as a finished download leaves them.
class LoadLevelConfigTest : public testing::ShippedContentTest {
protected:
    void Pack() {
        for (const char* bundle : {"level_1_20.assetbundle", "level_21_40.assetbundle", "level_oops.assetbundle"}) {
            auto folder = sources.path() + "/" + bundle + "/Normals";
            std::filesystem::create_directories(folder);
            std::ofstream(folder + "/" + bundle + ".json") << "{}";
        }
        auto manifest = engine::PackBundleFolders(sources.path(), data.path());
        ASSERT_TRUE(manifest);
        entries = *manifest;
        engine::Folders::Instance().SetPersistentDataPath(data.path());
    }
    bool Run(int level) {
        KestovaHelper2::SetLastPlayLevel(level);
        bool done = false;
        KestovaHelper::LoadLevelConfig(hw->world(), [&] { done = true; });
        hw->RunSeconds(1);
        return done;
    }
    TempFolder sources;
    TempFolder data;
    std::vector<engine::BundleManifestEntry> entries;
};

TEST_F(LoadLevelConfigTest, LoadsTheBundleOfTheCurrentLevelAndRecordsEveryHashOnce) {
    Pack();
    ASSERT_TRUE(Run(20));
    EXPECT_TRUE(LoaderHelper::IsBundleLoaded("level_1_20.assetbundle"));
    EXPECT_FALSE(LoaderHelper::IsBundleLoaded("level_21_40.assetbundle"));
    EXPECT_EQ(KestovaHelper2::MaxLevel(), 40);
    for (const auto& entry : entries) EXPECT_EQ(PlayerPrefsHelper::GetString(entry.name), entry.hash) << entry.name;
    EXPECT_GT(store_->saves(), 0) << "each record is flushed";

    // A recorded hash is kept: the update compares against it.
    PlayerPrefsHelper::SetString("level_21_40.assetbundle", "an older copy");
    ASSERT_TRUE(Run(21));
    EXPECT_TRUE(LoaderHelper::IsBundleLoaded("level_21_40.assetbundle"));
    EXPECT_EQ(PlayerPrefsHelper::GetString("level_21_40.assetbundle"), "an older copy");
}

TEST_F(LoadLevelConfigTest, AnUnreadableManifestIsLoggedAndTheNavigationGoesOn) {
    engine::Folders::Instance().SetPersistentDataPath(data.path());
    std::filesystem::create_directories(data.path() + "/Android");
    std::ofstream(data.path() + "/Android/Android.assetbundle") << "not a bundle";
    EXPECT_TRUE(Run(1));
}

}  // namespace
}  // namespace kestova
