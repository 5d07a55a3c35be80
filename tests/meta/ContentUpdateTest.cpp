/*
 * Checks how the game chooses, records and refreshes its level bundles, from the naming rule up to
 * a whole update. The first tests cover the level range read from a bundle name and the maximum
 * level worked out from such ranges. LoadLevelConfigTest points the persistent data path at a temp
 * folder, sets a level, runs LoadLevelConfig and looks at which bundle is loaded and which hashes
 * PlayerPrefs holds. UpdateConfigsTest replaces the downloader with one fed from memory: a test
 * offers bundles, then serves the manifest, then runs UpdateConfigs. Both halves meet in the hash
 * stored under the bundle name, which decides what gets downloaded.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <map>

#include "economy/CurrentLevel.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "framework/AssetBundleTask.h"
#include "framework/LoaderHelper.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/StreamAssetHelper.h"
#include "meta/ContentUpdate.h"
#include "tests/meta/ShippedContentFixture.h"
#include "tests/support/TempFolder.h"

namespace kestova {
namespace {

using KestovaHelper::LevelBundleRange;

TEST(LevelBundleNameTest, OnlyThreeNumberedPartsNameALevelRange) {
    struct Case {
        const char* name;
        std::optional<std::pair<int, int>> range;
    };
    // A range needs exactly three parts between underscores, the last two of them numbers.
    // level_1_20_3 has four parts and level_1 has two, so neither gives a range; level_a_b has
    // three parts but no numbers.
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
    // MaxLevel() hands out the stored value itself, so it can be seeded here. None of the names
    // below could produce 7, so finding it afterwards proves that nothing was written.
    KestovaHelper2::MaxLevel() = 7;
    KestovaHelper::UpdateMaxLevel({"common.assetbundle", "city.assetbundle"});
    EXPECT_EQ(KestovaHelper2::MaxLevel(), 7);
    KestovaHelper::UpdateMaxLevel({"level_odd.assetbundle"});
    EXPECT_EQ(KestovaHelper2::MaxLevel(), -1) << "a badly named level bundle counts -1";
    // The three names count as 40, -1 and 20. The highest stands first on purpose: a rule that
    // kept the last value read would end at 20.
    KestovaHelper::UpdateMaxLevel({"level_21_40.assetbundle", "level_odd.assetbundle", "level_1_20.assetbundle"});
    EXPECT_EQ(KestovaHelper2::MaxLevel(), 40);
}

// A data folder holding packed bundles and their manifest, as a finished download leaves them.
class LoadLevelConfigTest : public testing::ShippedContentTest {
protected:
    // Makes one source folder per bundle, packs them all into data and points the game there.
    // level_oops has no readable range, so the tests also show that such a bundle is recorded
    // without upsetting the choice of level. The helper returns void because ASSERT_TRUE needs
    // that, and a failure leaves only this helper, not the calling test.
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
    // LoadLevelConfig takes no level argument, so the last play level has to be set before the
    // call. A false result means the callback did not come within one second of world time.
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
    // Level 20 is the last one in the first bundle and level 21, used further down, is the first
    // in the second, so both sides of the boundary are covered.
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

// The build packs the content with its manifest where the game looks for shipped bundles, so the start reads
// it from the device without an error and knows every bundle it ships and may refresh.
TEST_F(LoadLevelConfigTest, TheBuildShipsTheManifestOfEveryRefreshableBundle) {
    // Nothing is packed into this folder, so whatever the run finds comes from the shipped files.
    engine::Folders::Instance().SetPersistentDataPath(data.path());
    engine::ScopedLogCapture log;
    EXPECT_TRUE(Run(1));
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    EXPECT_EQ(KestovaHelper2::MaxLevel(), 40);
    for (const auto& shipped : StreamAssetHelper::Get().builds_files_both) {
        if (shipped.empty()) continue;
        // The listed path carries a folder that the prefs key leaves off:
        // Android/common.assetbundle becomes common.assetbundle. A path without a slash stays
        // whole, because npos + 1 wraps round to 0.
        const std::string name = shipped.substr(shipped.find('/') + 1);
        EXPECT_FALSE(PlayerPrefsHelper::GetString(name).empty()) << name << " is not in the shipped manifest";
        // The recorded hash has to equal the one taken from the device copy, otherwise an
        // unchanged shipped bundle would look outdated.
        EXPECT_EQ(PlayerPrefsHelper::GetString(name), KestovaHelper::DeviceHash(name)) << name;
    }
}

// Without a manifest the room would have no level file to start: the game's own level bundles hold it.
TEST_F(LoadLevelConfigTest, WithoutAReadableManifestTheShippedBundleOfTheCurrentLevelIsLoaded) {
    engine::Folders::Instance().SetPersistentDataPath(data.path());
    ASSERT_TRUE(Run(1)) << "no manifest at all";
    EXPECT_TRUE(LoaderHelper::IsBundleLoaded("level_1_20.assetbundle"));
    EXPECT_FALSE(LoaderHelper::IsBundleLoaded("level_21_40.assetbundle"));
    EXPECT_TRUE(LoaderHelper::Get().GetAsset<engine::TextAsset>("Normals/1.json"));

    // Plain text now lies where the manifest bundle belongs, so the file exists but cannot be read
    // as a bundle. The result must be the same as with no file at all.
    std::filesystem::create_directories(data.path() + "/Android");
    std::ofstream(data.path() + "/Android/Android.assetbundle") << "not a bundle";
    ASSERT_TRUE(Run(21)) << "an unreadable manifest";
    EXPECT_TRUE(LoaderHelper::IsBundleLoaded("level_21_40.assetbundle"));
}

}  // namespace
}  // namespace kestova

namespace kestova {
namespace {

// The update against a downloader that serves prepared bytes and counts what it was asked for.
class UpdateConfigsTest : public testing::ShippedContentTest {
protected:
    void SetUp() override {
        ShippedContentTest::SetUp();
        engine::Folders::Instance().SetPersistentDataPath(data.path());
        AssetBundleTask::SetDownloader([this](AssetBundleTask* task, AssetBundleTask::Report report) -> engine::Routine {
            // The request is counted before the lookup, so asking for something that is not served
            // shows up too. In that case nothing is reported and the routine simply ends.
            ++asked[task->TaskId];
            auto it = served.find(task->TaskId);
            if (it != served.end()) report(engine::AssetBundles::Instance().LoadFromMemory(it->second, task->TaskId));
            co_return;
        });
    }
    void TearDown() override {
        // The downloader captures this fixture, so it is taken out before the fixture goes away.
        AssetBundleTask::SetDownloader(nullptr);
        ShippedContentTest::TearDown();
    }
    static std::vector<uint8_t> Bundle(const std::string& name, const std::string& text) {
        std::vector<engine::BundleEntry> entries{{"who.txt", engine::AssetKind::Text, {text.begin(), text.end()}}};
        return *engine::WriteBundle(name, std::move(entries));
    }
    static std::string HashOf(const std::string& text) {
        // The entry has to match the one in Bundle in name, kind and bytes, or the two would never
        // agree on a hash. The bundle name plays no part in it.
        return engine::BundleContentHash({{"who.txt", engine::AssetKind::Text, {text.begin(), text.end()}}});
    }
    // Serves `name` with content `text`, and lists it in the manifest with `hash`.
    void Offer(const std::string& name, const std::string& text, const std::string& hash) {
        // The served key is the task id with its platform folder, while the manifest lists the
        // bare name. The hash is passed separately from the text so that a test can list one the
        // bytes do not have.
        served["Android/" + name] = Bundle(name, text);
        manifest.push_back({name, hash});
    }
    // Call this after the last Offer, because the JSON is built from the list as it stands now and
    // a later bundle would be missing from it.
    void ServeManifest() {
        const std::string json = engine::BundleManifest::ToJson(manifest).dump();
        std::vector<engine::BundleEntry> entries{{"assetbundlemanifest", engine::AssetKind::Manifest, {json.begin(), json.end()}}};
        served["Android/Android.assetbundle"] = *engine::WriteBundle("Android.assetbundle", std::move(entries));
    }
    // A copy on the device, as a finished download leaves it.
    void OnDevice(const std::string& name, const std::string& text) {
        std::filesystem::create_directories(data.path() + "/Android");
        auto bytes = Bundle(name, text);
        std::ofstream(data.path() + "/Android/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    TempFolder data;
    std::map<std::string, std::vector<uint8_t>> served;
    std::map<std::string, int> asked;
    std::vector<engine::BundleManifestEntry> manifest;
};

TEST_F(UpdateConfigsTest, DownloadsChangedAndMissingBundlesAndRecordsOnlyWhatArrived) {
    // Listed, recorded and device hashes all come from short texts here. "old" against "new"
    // forces a download, "same" on all sides needs none, and the missing bundle has neither a
    // device copy nor a record.
    Offer("changed.assetbundle", "new", HashOf("new"));
    OnDevice("changed.assetbundle", "old");
    PlayerPrefsHelper::SetString("changed.assetbundle", HashOf("old"));
    Offer("same.assetbundle", "same", HashOf("same"));
    OnDevice("same.assetbundle", "same");
    PlayerPrefsHelper::SetString("same.assetbundle", HashOf("same"));
    Offer("missing.assetbundle", "fresh", HashOf("fresh"));
    // Served bytes that are not what the manifest describes.
    Offer("tampered.assetbundle", "evil", HashOf("good"));
    OnDevice("tampered.assetbundle", "older");
    PlayerPrefsHelper::SetString("tampered.assetbundle", HashOf("older"));
    // Always read from the game's own files, whatever its hash.
    StreamAssetHelper::Get().builds_local = {"Android/common.assetbundle"};
    Offer("common.assetbundle", "x", "0123");
    // A name that leads out of the platform folder must not even be requested.
    Offer("../escape.assetbundle", "x", HashOf("x"));
    Offer("level_1_20.assetbundle", "x", HashOf("x"));
    ServeManifest();

    KestovaHelper::UpdateConfigs(hw->world());
    hw->RunSeconds(1);
    EXPECT_EQ(asked["Android/changed.assetbundle"], 1);
    EXPECT_EQ(PlayerPrefsHelper::GetString("changed.assetbundle"), HashOf("new"));
    // count() is used for bundles that must not be requested, since operator[] would add an entry
    // with the value 0.
    EXPECT_EQ(asked.count("Android/same.assetbundle"), 0u);
    EXPECT_EQ(asked["Android/missing.assetbundle"], 1);
    EXPECT_EQ(PlayerPrefsHelper::GetString("missing.assetbundle"), "") << "a missing bundle is recorded on entry";
    // The bytes hash as "evil" but the manifest lists the hash of "good", so the earlier record
    // has to stay.
    EXPECT_EQ(PlayerPrefsHelper::GetString("tampered.assetbundle"), HashOf("older"));
    EXPECT_EQ(asked.count("Android/common.assetbundle"), 0u);
    EXPECT_EQ(asked.count("Android/../escape.assetbundle"), 0u);
    // level_1_20 is the only level bundle in the manifest, so the maximum becomes 20.
    EXPECT_EQ(KestovaHelper2::MaxLevel(), 20);
}

}  // namespace
}  // namespace kestova
