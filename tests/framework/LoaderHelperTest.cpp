/*
 * Checks how asset names are resolved through loaded bundles and built-in resources, and how
 * bundle tasks bring bundles in. The first tests load bundles up front, ask the LoaderHelper
 * singleton for assets and read its paths map to see which bundle answered. The later ones add a
 * headless world, because a task moves on when the world is stepped. Files and bundles are put in
 * place before the call under test, since lookups answer from what is there at that moment. The
 * verifier and downloader are installed through static setters, so tests that set them clear them
 * again.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/AssetBundleTask.h"
#include "framework/LoaderHelper.h"
#include "framework/StreamAssetHelper.h"
#include "tests/framework/AssetTestSupport.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {
namespace {

using engine::TextAsset;
using testing::AssetTest;

// The smallest content used here for a ".prefab" entry: a named object with no components and no
// children.
const char* kTemplate = R"({"name": "HomeScene", "components": [], "children": []})";

class LoaderHelperTest : public AssetTest {};

// Asking for a template appends ".prefab" before the lookup, so "Scenes/HomeScene" becomes
// "Scenes/HomeScene.prefab" and matches the lower-case entry. The paths map keeps the extended
// name in the caller's spelling.
TEST_F(LoaderHelperTest, TemplatesGetTheirExtensionOtherTypesDoNot) {
    LoadBundle("common.assetbundle", {{"scenes/homescene.prefab", kTemplate}});
    auto& loader = LoaderHelper::Get();
    EXPECT_TRUE(loader.GetAsset<engine::TemplateAsset>("Scenes/HomeScene"));
    EXPECT_TRUE(loader.paths.count("Scenes/HomeScene.prefab"));
    // As text the name stays "Scenes/HomeScene" with no extension, and that matches no entry.
    EXPECT_FALSE(loader.GetAsset<TextAsset>("Scenes/HomeScene"));
    EXPECT_EQ(LoaderHelper::WithDefaultExtension("Elements/Bomb", true), "Elements/Bomb.prefab");
    EXPECT_EQ(LoaderHelper::WithDefaultExtension("Elements/Bomb", false), "Elements/Bomb");
}

TEST_F(LoaderHelperTest, FirstListedBundleWinsIsRememberedAndReplacedAfterUnload) {
    LoadBundle("a.assetbundle", {{"texts/hello.txt", "from a"}});
    LoadBundle("b.assetbundle", {{"texts/hello.txt", "from b"}});
    auto& loader = LoaderHelper::Get();
    // Both bundles hold the name and the one loaded first answers. The result is remembered under
    // the name as asked for, next to the bundle's own lower-case entry name.
    EXPECT_EQ(loader.GetAsset<TextAsset>("Texts/Hello.txt")->text(), "from a");
    ASSERT_TRUE(loader.paths.count("Texts/Hello.txt"));
    EXPECT_EQ(loader.paths["Texts/Hello.txt"].assetbundle, "a.assetbundle");
    EXPECT_EQ(loader.paths["Texts/Hello.txt"].assetName, "texts/hello.txt");

    // The folder in front is ignored, so "Android/a.assetbundle" unloads the bundle loaded as
    // "a.assetbundle". The remembered entry then points at a bundle that is gone, so the next
    // lookup has to search again and overwrite it with b.
    loader.UnloadAsset("Android/a.assetbundle", true);
    EXPECT_EQ(loader.GetAsset<TextAsset>("Texts/Hello.txt")->text(), "from b");
    EXPECT_EQ(loader.paths["Texts/Hello.txt"].assetbundle, "b.assetbundle");
}

TEST_F(LoaderHelperTest, ShortOrFolderedNamesMatchTheBundlesFullNames) {
    // A request matches when it equals the tail of the full entry name, ignoring case.
    // "MaterialsConfig.asset" and "Config/MaterialsConfig.asset" are both such tails;
    // "Other/MaterialsConfig.asset" shares the file name but not the folder, so it finds nothing.
    LoadBundle("config.assetbundle", {{"assets/game/config/materialsconfig.asset", R"({"Configs": []})"}});
    auto& loader = LoaderHelper::Get();
    EXPECT_TRUE(loader.GetAsset<engine::ConfigAsset>("MaterialsConfig.asset"));
    EXPECT_EQ(loader.paths["MaterialsConfig.asset"].assetName, "assets/game/config/materialsconfig.asset");
    EXPECT_TRUE(loader.GetAsset<engine::ConfigAsset>("Config/MaterialsConfig.asset"));
    EXPECT_FALSE(loader.GetAsset<engine::ConfigAsset>("Other/MaterialsConfig.asset"));
}

TEST_F(LoaderHelperTest, WrongTypeInABundleGivesNothingWithoutResourceFallback) {
    LoadBundle("common.assetbundle", {{"icons/star.png.txt", "x"}, {"icons/star.txt", "a text"}});
    // Resource names lose their extension, so a fallback for "Icons/star.txt" could have reached
    // this JSON file. The bundle's text entry has the name but the wrong type, and that ends the
    // lookup with an empty result.
    WriteFile(shippedFolder() / "icons" / "star.json", R"({"from": "resources"})");
    EXPECT_FALSE(LoaderHelper::Get().GetAsset<engine::JsonAsset>("Icons/star.txt"));
}

TEST_F(LoaderHelperTest, BuiltInResourcesAnswerNamesNoBundleHolds) {
    WriteFile(shippedFolder() / "Icons" / "star.txt", "shipped star");
    auto& loader = LoaderHelper::Get();
    // The part up to "Resources/" is cut off and the extension dropped, which leaves "Icons/star"
    // to look for in the shipped folder.
    auto star = loader.GetAsset<TextAsset>("Assets/Game/Resources/Icons/star.txt");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->text(), "shipped star");
    EXPECT_EQ(LoaderHelper::ResourcePath("Resources/Icons/star.png"), "Icons/star");
    // The cut comes after the first "Resources/", so a second one stays in the result as an
    // ordinary folder.
    EXPECT_EQ(LoaderHelper::ResourcePath("a/Resources/b/Resources/c.png"), "b/Resources/c");
    // Asked after the load above, with the name relative to the resources folder.
    EXPECT_TRUE(loader.IsAssetInMemory("Icons/star.txt"));
    // The "Resources/" cut is a lookup rule, not part of the in-memory test.
    EXPECT_FALSE(loader.IsAssetInMemory("Assets/Game/Resources/Icons/star.txt"));
    // A name that climbs out with ".." and a name with no file behind it both give an empty result
    // rather than an exception.
    EXPECT_FALSE(loader.GetAsset<TextAsset>("../outside.txt"));
    EXPECT_FALSE(loader.GetAsset<TextAsset>("Icons/missing.txt"));
}

TEST_F(LoaderHelperTest, ListedBundlesOnlyAndInListOrder) {
    LoadBundle("room_a.assetbundle", {{"english.json", R"({"k": "a"})"}});
    LoadBundle("room_b.assetbundle", {{"english.json", R"({"k": "b"})"}});
    auto& loader = LoaderHelper::Get();
    // With an explicit list, the order of the list decides and not the order of loading: the
    // bundle that is not loaded is skipped, then room_b answers before room_a.
    auto text = loader.GetAsset<TextAsset>(
        {"missing.assetbundle", "room_b.assetbundle", "room_a.assetbundle"}, "English.json");
    ASSERT_TRUE(text);
    EXPECT_NE(text->text().find("\"b\""), std::string::npos);
    // The two loaded bundles hold the name, but they are not in this list, so they are not
    // searched.
    EXPECT_FALSE(loader.GetAsset<TextAsset>({"missing.assetbundle"}, "English.json"));
    // Lookups through a list are not remembered, so they cannot tie a later lookup by name alone
    // to one of these bundles.
    EXPECT_TRUE(loader.paths.empty());
}

TEST_F(LoaderHelperTest, UnloadActsOnlyOnBundleFileNames) {
    LoadBundle("coffee_shop.assetbundle", {{"a.txt", "a"}});
    LoadBundle("room_apartment.assetbundle2", {{"b.txt", "b"}});
    auto& loader = LoaderHelper::Get();
    // The name has to end in ".assetbundle" for the unload to act. The trailing "2" makes this
    // call do nothing, and the bundle stays loaded.
    loader.UnloadAsset("room_apartment.assetbundle2", true);
    EXPECT_TRUE(LoaderHelper::IsBundleLoaded("room_apartment.assetbundle2"));
    loader.UnloadAsset("coffee_shop.assetbundle", true);
    EXPECT_FALSE(LoaderHelper::IsBundleLoaded("coffee_shop.assetbundle"));
}

TEST_F(LoaderHelperTest, ShippedListsAreTrimmedAndTheManifestAlwaysShips) {
    // Windows line ends and a blank line in the middle: the carriage returns are trimmed away,
    // while the blank line stays in the list as an empty entry.
    WriteFile(shippedFolder() / "builds_files_both.txt",
              "Android/common.assetbundle\r\n\r\nAndroid/city.assetbundle");
    WriteFile(shippedFolder() / "builds_local.txt", "Android/local.assetbundle\n");
    auto& stream = StreamAssetHelper::Get();
    EXPECT_EQ(stream.builds_files_both,
              (std::vector<std::string>{"Android/common.assetbundle", "", "Android/city.assetbundle"}));
    // The manifest is in neither list file and still counts as shipped.
    EXPECT_TRUE(stream.IsAtBoth("Android/Android.assetbundle"));
    // A bare file name matches the entry that has the "Android/" folder in front.
    EXPECT_TRUE(stream.IsAtBoth("common.assetbundle"));
    EXPECT_TRUE(stream.IsAtLocal("Android/local.assetbundle"));
    EXPECT_FALSE(stream.IsAtBoth("Android/local.assetbundle"));
    // IsAtStreamAsset accepts a name from either list, so the local bundle passes here although
    // IsAtBoth refuses it.
    EXPECT_TRUE(stream.IsAtStreamAsset("Android/local.assetbundle"));
    EXPECT_FALSE(stream.IsAtStreamAsset("Android/match3.assetbundle"));
    // The root is the run of leading folders that the paths share: "a/b" for the first pair, and
    // an empty string when even the first folder differs.
    EXPECT_EQ(AssetBundleExtensions::GetRootPath({"a/b/c.png", "a/b/d/e.png"}), "a/b");
    EXPECT_EQ(AssetBundleExtensions::GetRootPath({"a/b.png", "c/d.png"}), "");
}

// Adds a world in which tasks can run, and helpers to step it until a bundle has been read from
// disk.
class BundleTaskTest : public AssetTest {
protected:
    void SetUp() override {
        AssetTest::SetUp();
        // Ties the bundle loader to this test's world, so that stepping the world also carries on
        // the reads that tasks have started. The base has to be set up first.
        attach_ = engine::AssetBundles::Instance().AttachTo(w.world());
    }
    // Bundle files are read on a worker thread, so give it a moment between frames.
    void RunUntil(const std::function<bool()>& done, int maxFrames = 500) {
        // The condition is tested before the first step, so nothing runs when it already holds.
        // Running out of frames is not reported, so callers have to check the outcome themselves
        // afterwards.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            w.Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // "room.assetbundle" shipped and in the data folder, with its "who.txt" saying which.
    void ShippedAndDownloadedRoom() {
        WriteFile(dataFolder() / "Android" / "room.assetbundle",
                  testing::BundleBytes("room.assetbundle", {{"who.txt", "data"}}));
        WriteFile(shippedBundleFolder() / "Android" / "room.assetbundle",
                  testing::BundleBytes("room.assetbundle", {{"who.txt", "shipped"}}));
        // The list file is what marks the bundle as shipped, so the copy in the shipped folder
        // needs this entry as well.
        WriteFile(shippedFolder() / "builds_files_both.txt", "Android/room.assetbundle");
    }
    testing::HeadlessWorld w;
    // Declared after the world, so it is destroyed first, while the world still exists.
    engine::Subscription attach_;
};

// A task is identified by its path together with its style: the same pair returns the same object,
// while another style for the same path gets a task of its own under a parent named after that
// style.
TEST_F(BundleTaskTest, CreateReusesTheLiveTaskOfThatPathAndStyle) {
    auto& first = AssetBundleTask::Create(w.world(), "Android/common.assetbundle", DownloadStyle::Read);
    auto& again = AssetBundleTask::Create(w.world(), "Android/common.assetbundle", DownloadStyle::Read);
    auto& other =
        AssetBundleTask::Create(w.world(), "Android/common.assetbundle", DownloadStyle::ReadOrDownload);
    EXPECT_EQ(&first, &again);
    EXPECT_NE(&first, &other);
    EXPECT_EQ(first.gameObject().name(), "Asset Bundle: Android/common.assetbundle");
    EXPECT_EQ(first.gameObject().transform().parent()->gameObject().name(), "AssetBundle:Read");
    EXPECT_EQ(other.gameObject().transform().parent()->gameObject().name(), "AssetBundle:ReadOrDownload");
}

TEST_F(BundleTaskTest, ALoadedBundleIsReportedInTheFrameTheTaskRuns) {
    auto* loaded = LoadBundle("common.assetbundle", {{"a.txt", "a"}});
    auto& task = AssetBundleTask::Create(w.world(), "Android/common.assetbundle", DownloadStyle::Read);
    engine::AssetBundle* got = nullptr;
    // Added between Create and the first step. The task does no work before a frame runs, so the
    // listener misses nothing.
    task.AddListener([&](BaseTask&, engine::AssetBundle* const& bundle) { got = bundle; });
    // One frame is enough because the bundle is already in memory and no file has to be read.
    w.Step();
    EXPECT_EQ(got, loaded);
    EXPECT_EQ(task.State, TaskState::Completed);
}

TEST_F(BundleTaskTest, TheDataFolderCopyWinsOverTheShippedOne) {
    ShippedAndDownloadedRoom();
    auto& task = AssetBundleTask::Create(w.world(), "Android/room.assetbundle", DownloadStyle::Read);
    // The wait can end without success, so the state is checked again before the asset is read
    // from the bundle that the task brought in.
    RunUntil([&] { return task.State == TaskState::Completed; });
    EXPECT_EQ(task.State, TaskState::Completed);
    EXPECT_EQ(LoaderHelper::Get().GetAsset<TextAsset>("who.txt")->text(), "data");
}

// A download whose hash the manifest does not vouch for is logged and the shipped copy used instead.
TEST_F(BundleTaskTest, ADataFolderCopyTheManifestDoesNotVouchForGivesWayToTheShippedOne) {
    ShippedAndDownloadedRoom();
    std::vector<std::string> asked;
    // A non-empty answer refuses the copy, and its text becomes part of the logged error.
    AssetBundleTask::SetVerifier([&](const std::string& path, const std::string&) {
        asked.push_back(path);
        return std::string("its hash is not the manifest's");
    });
    engine::ScopedLogCapture logs;
    auto& task = AssetBundleTask::Create(w.world(), "Android/room.assetbundle", DownloadStyle::Read);
    RunUntil([&] { return task.State == TaskState::Completed; });
    // The verifier refers to the local list above, so it has to be removed before the test ends.
    // Doing it ahead of the assertions matters, because a failed ASSERT returns at once.
    AssetBundleTask::SetVerifier({});
    // One entry means that the verifier was asked about the data folder copy and not again about
    // the shipped one.
    EXPECT_EQ(asked, (std::vector<std::string>{"Android/room.assetbundle"}));
    EXPECT_TRUE(logs.Contains(engine::LogType::Error, "its hash is not the manifest's; the shipped copy is"));
    ASSERT_EQ(task.State, TaskState::Completed);
    EXPECT_EQ(LoaderHelper::Get().GetAsset<TextAsset>("who.txt")->text(), "shipped");
}

TEST_F(BundleTaskTest, ABundleFoundNowhereLeavesAReadTaskRunning) {
    auto& task = AssetBundleTask::Create(w.world(), "Android/nowhere.assetbundle", DownloadStyle::Read);
    int reports = 0;
    task.AddListener([&](BaseTask&, engine::AssetBundle* const& bundle) {
        ++reports;
        EXPECT_EQ(bundle, nullptr);
    });
    // The task never completes, so a fixed number of frames is run instead of a wait. Three frames
    // also show that the empty report comes once and is not repeated.
    w.RunFrames(3);
    EXPECT_EQ(reports, 1);
    EXPECT_EQ(task.State, TaskState::Running);
}

TEST_F(BundleTaskTest, TheDownloadStylesRunTheInstalledDownloader) {
    // One row: whether the bundle is in the data folder beforehand, and how many downloads the
    // style should then start.
    struct Case {
        const char* bundle;
        DownloadStyle style;
        bool onDevice;
        int downloads;
    };
    // Read does not download even when the file is missing, Download does so even when it is
    // there, ReadOrDownload does so just for a missing file, and ReadAndDownload does both. Names
    // differ per row so that a bundle loaded by one row cannot answer for the next.
    const Case cases[] = {{"a.assetbundle", DownloadStyle::Read, false, 0},
                          {"b.assetbundle", DownloadStyle::Download, true, 1},
                          {"c.assetbundle", DownloadStyle::ReadOrDownload, false, 1},
                          {"d.assetbundle", DownloadStyle::ReadOrDownload, true, 0},
                          {"e.assetbundle", DownloadStyle::ReadAndDownload, true, 1}};
    int downloads = 0;
    // Replaces the network: it counts the call and reports a bundle built in memory under the
    // task's file name, so "Android/b.assetbundle" gives "b.assetbundle".
    AssetBundleTask::SetDownloader([&downloads](AssetBundleTask* task, AssetBundleTask::Report report) -> engine::Routine {
        ++downloads;
        const std::string name = std::filesystem::path(task->TaskId).filename().string();
        report(engine::AssetBundles::Instance().LoadFromMemory(testing::BundleBytes(name, {{"who.txt", "downloaded"}}),
                                                               "download"));
        // Nothing is awaited, but this statement is what makes the lambda a coroutine that can
        // return a Routine.
        co_return;
    });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(DownloadStyleName(c.style)) + (c.onDevice ? " on the device" : " missing"));
        downloads = 0;
        if (c.onDevice)
            WriteFile(dataFolder() / "Android" / c.bundle, testing::BundleBytes(c.bundle, {{"who.txt", "data"}}));
        auto& task = AssetBundleTask::Create(w.world(), std::string("Android/") + c.bundle, c.style);
        // These frames run for each row, which gives an unwanted download or completion time to
        // show up. The first row cannot complete, so the wait after them ends at once for it.
        w.RunFrames(3);
        RunUntil([&] { return task.State == TaskState::Completed || (!c.onDevice && c.downloads == 0); });
        EXPECT_EQ(downloads, c.downloads);
        EXPECT_EQ(task.State == TaskState::Completed, c.onDevice || c.downloads > 0);
    }
    // The installed lambda holds a reference to the local counter, so it must not outlive this
    // test.
    AssetBundleTask::SetDownloader(nullptr);
}

TEST_F(BundleTaskTest, ACompletedTaskWhoseBundleWasUnloadedIsReplaced) {
    LoadBundle("common.assetbundle", {{"a.txt", "a"}});
    auto* first = &AssetBundleTask::Create(w.world(), "Android/common.assetbundle", DownloadStyle::Read);
    w.Step();
    ASSERT_EQ(first->State, TaskState::Completed);
    // A completed task is reused just as long as its bundle is loaded. After this, the same path
    // and style give a new task, still Ready because no frame has run since.
    LoaderHelper::Get().UnloadAsset("common.assetbundle", false);
    auto* second = &AssetBundleTask::Create(w.world(), "Android/common.assetbundle", DownloadStyle::Read);
    EXPECT_NE(first, second);
    EXPECT_EQ(second->State, TaskState::Ready);
}

TEST_F(BundleTaskTest, LoadBundlesCallsBackOnceWhenEveryBundleIsIn) {
    // One bundle is in memory and the other has to be read from disk, so the two finish at
    // different times and the callback has to wait for the slower one.
    LoadBundle("common.assetbundle", {{"a.txt", "a"}});
    WriteFile(shippedBundleFolder() / "Android" / "match3.assetbundle",
              testing::BundleBytes("match3.assetbundle", {{"b.txt", "b"}}));
    WriteFile(shippedFolder() / "builds_files_both.txt", "Android/match3.assetbundle");
    int calls = 0;
    LoaderHelper::Get().LoadBundles(w.world(), {"common.assetbundle", "match3.assetbundle"},
                                    [&] { ++calls; });
    w.Step();
    EXPECT_EQ(calls, 0);
    RunUntil([&] { return calls > 0; });
    // Extra frames after the first call, so that a repeated callback would be counted.
    w.RunFrames(2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(LoaderHelper::IsBundleLoaded("match3.assetbundle"));
    // Each task's object goes once its bundle has arrived.
    EXPECT_TRUE(w.world().FindAll<AssetBundleTask>().empty());
    // With nothing left to load, the callback still comes, exactly once more.
    LoaderHelper::Get().LoadBundles(w.world(), {"common.assetbundle"}, [&] { ++calls; });
    w.RunFrames(2);
    EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace kestova
