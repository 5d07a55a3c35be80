/*
 * Checks bundles from packing to unloading. SetUp writes loose files into a source folder and
 * packs them with PackBundleFolders; the tests then load the packed files, or bytes they build or
 * damage themselves, through AssetBundles and ask the result for typed assets. AssetBundles hands
 * out plain pointers to loaded bundles, which end with Unload or a load of the same name, while
 * assets are held on their own and may outlive their bundle. Async requests complete in Poll, so
 * that has to run before a result is read.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>

#include "TempDir.h"
#include "TestImages.h"
#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/platform/SafePath.h"

using namespace engine;

namespace {

// Binary mode keeps the bytes exactly as given, which the PNG strings need.
void WriteText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

std::vector<uint8_t> ReadBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class BundleTest : public ::testing::Test {
protected:
    // Some files are chosen for later checks. Broken.prefab is valid JSON, so it packs, but it
    // names an unknown component and fails when its template is built. notes.md has an extension
    // that is left out. The folder level_1_20 has no bundle extension and gets .assetbundle added,
    // while .assetbundle2 is kept as it is.
    void SetUp() override {
        const auto common = source() / "common.assetbundle";
        WriteText(common / "Scenes/HomeScene.prefab", R"({"name":"HomeScene","children":[]})");
        WriteText(common / "Icons/star.png", SolidPng(4, 2, 255, 0, 0));
        WriteText(common / "Scenes/Broken.prefab",
                  R"({"name":"Broken","components":[{"type":"NoSuchComponent"}]})");
        WriteText(common / "Normals/1.json", R"({"Mode":"Step","ModeVaule":20})");
        WriteText(common / "BoosterHelper.asset", R"({"boosters":[1,2]})");
        WriteText(common / "Sounds/click.wav", "RIFF....WAVE");
        WriteText(common / "notes.md", "not an asset");
        WriteText(source() / "room_apartment.assetbundle2" / "RoomDetail.prefab", R"({"name":"RoomDetail"})");
        WriteText(source() / "level_1_20" / "Normals/2.json", R"({"Mode":"Step"})");
        auto manifest = PackBundleFolders(source(), output());
        ASSERT_TRUE(manifest);
        packed = *manifest;
    }
    std::filesystem::path source() const { return dir.path() / "content"; }
    std::filesystem::path output() const { return dir.path() / "out"; }
    std::filesystem::path bundleFile(const std::string& name) const { return output() / "Android" / name; }

    TempDir dir;
    std::vector<BundleManifestEntry> packed;
    AssetBundles bundles;
};

}  // namespace

TEST_F(BundleTest, ManifestListsEveryBundleWithItsHash) {
    ASSERT_EQ(packed.size(), 3u);
    // The manifest travels in a bundle of its own, which is not listed among the three it
    // describes.
    AssetBundle* manifestBundle = bundles.LoadFromFile(bundleFile("Android.assetbundle"));
    ASSERT_TRUE(manifestBundle);
    auto manifest = manifestBundle->LoadAsset<BundleManifest>("assetbundlemanifest");
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->GetAllAssetBundles(),
              (std::vector<std::string>{"common.assetbundle", "level_1_20.assetbundle", "room_apartment.assetbundle2"}));
    for (const auto& entry : packed) {
        EXPECT_EQ(manifest->GetAssetBundleHash(entry.name), entry.hash);
        EXPECT_EQ(entry.hash.size(), 32u);
        EXPECT_EQ(entry.hash.find_first_not_of("0123456789abcdef"), std::string::npos);
        AssetBundle* bundle = bundles.LoadFromFile(bundleFile(entry.name));
        ASSERT_TRUE(bundle);
        EXPECT_EQ(bundle->hash(), entry.hash);
    }
    EXPECT_EQ(manifest->GetAssetBundleHash("absent.assetbundle"), "");

    // Packing the same files again gives the same hashes; changing one file changes only its bundle's.
    WriteText(source() / "room_apartment.assetbundle2" / "RoomDetail.prefab", R"({"name":"Changed"})");
    auto repacked = PackBundleFolders(source(), dir.path() / "again");
    ASSERT_TRUE(repacked);
    // Entries are in name order, so index 2 is room_apartment, the bundle whose file was changed.
    EXPECT_EQ((*repacked)[0].hash, packed[0].hash);
    EXPECT_EQ((*repacked)[1].hash, packed[1].hash);
    EXPECT_NE((*repacked)[2].hash, packed[2].hash);
}

TEST_F(BundleTest, LooksUpByFullPathOrBareNameWithATypeCheck) {
    AssetBundle* common = bundles.LoadFromFile(bundleFile("common.assetbundle"));
    ASSERT_TRUE(common);
    EXPECT_EQ(common->name(), "common.assetbundle");
    // Names are stored in lower case and sorted; notes.md is absent.
    EXPECT_EQ(
        common->GetAllAssetNames(),
        (std::vector<std::string>{"boosterhelper.asset", "icons/star.png", "normals/1.json",
                                  "scenes/broken.prefab", "scenes/homescene.prefab", "sounds/click.wav"}));
    for (const char* name : {"scenes/homescene.prefab", "Scenes/HomeScene.prefab", "homescene.prefab"}) {
        EXPECT_TRUE(common->Contains(name)) << name;
        EXPECT_TRUE(common->LoadAsset<TemplateAsset>(name)) << name;
    }
    // A bare name must match from the start of a path part: cenes/homescene.prefab is a suffix of
    // the stored path but not a match. The extension is required, and an empty name finds nothing.
    for (const char* name : {"homescene", "other/homescene.prefab", "cenes/homescene.prefab", ""}) {
        EXPECT_FALSE(common->Contains(name)) << name;
    }
    EXPECT_EQ(common->LoadAsset<TemplateAsset>("homescene.prefab")->document()["name"], "HomeScene");
    EXPECT_FALSE(common->LoadAsset<TextAsset>("scenes/homescene.prefab")) << "a template is not a text";
    auto home = common->LoadAsset<TemplateAsset>("homescene.prefab")->GetTemplate();
    ASSERT_TRUE(home);
    EXPECT_EQ(home->name(), "HomeScene");
    {
        // The asset itself is there; it is building the template that fails and logs the unknown
        // type.
        ScopedLogCapture log;
        EXPECT_FALSE(common->LoadAsset<TemplateAsset>("broken.prefab")->GetTemplate());
        EXPECT_TRUE(log.Contains("NoSuchComponent"));
    }

    auto level = common->LoadAsset<TextAsset>("normals/1.json");
    ASSERT_TRUE(level) << "a JSON file reads as text too";
    EXPECT_EQ(level->text(), R"({"Mode":"Step","ModeVaule":20})");
    EXPECT_EQ(common->LoadAsset<JsonAsset>("1.json")->document()["ModeVaule"], 20);

    auto star = common->LoadAsset<SpriteAsset>("star.png");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->width(), 4);
    EXPECT_EQ(star->height(), 2);
    EXPECT_EQ(common->LoadAsset<SoundAsset>("click.wav")->format(), "wav");

    // A configuration asset stays one live object while its bundle is loaded.
    auto config = common->LoadAsset<ConfigAsset>("BoosterHelper.asset");
    ASSERT_TRUE(config);
    // The change is made on the shared object: 2 boosters become 3, and a second lookup, in other
    // letter case, returns the same pointer, so it sees the change.
    config->mutableData()["boosters"].push_back(3);
    EXPECT_EQ(common->LoadAsset<ConfigAsset>("boosterhelper.asset"), config);
    EXPECT_EQ(config->data()["boosters"].size(), 3u);
}

TEST_F(BundleTest, UnloadWithOrWithoutLoadedObjectsAndReplaceByName) {
    AssetBundle* common = bundles.LoadFromFile(bundleFile("common.assetbundle"));
    ASSERT_TRUE(common);
    auto kept = common->LoadAsset<TextAsset>("normals/1.json");
    ASSERT_TRUE(bundles.Unload(common, false));
    EXPECT_TRUE(bundles.GetAllLoadedAssetBundles().empty());
    EXPECT_TRUE(kept->IsAlive());
    EXPECT_FALSE(kept->text().empty()) << "objects outlive a plain unload";

    common = bundles.LoadFromMemory(ReadBytes(bundleFile("common.assetbundle")));
    ASSERT_TRUE(common);
    // kept is still held here, so the new asset cannot reuse its address and comparing the
    // pointers is meaningful.
    auto released = common->LoadAsset<TextAsset>("normals/1.json");
    EXPECT_NE(released, kept) << "a reloaded bundle gives new objects";
    // Loading a bundle of the same name again replaces the loaded one.
    AssetBundle* again = bundles.LoadFromFile(bundleFile("common.assetbundle"));
    ASSERT_EQ(bundles.GetAllLoadedAssetBundles(), std::vector<AssetBundle*>{again});
    auto fromAgain = again->LoadAsset<TextAsset>("normals/1.json");
    // Passing true releases the assets too: the held pointer stays valid, but IsAlive() turns
    // false and the text is empty. released came from the replaced bundle, so it is unaffected.
    ASSERT_TRUE(bundles.Unload(again, true));
    EXPECT_FALSE(fromAgain->IsAlive());
    EXPECT_TRUE(fromAgain->text().empty());
    EXPECT_TRUE(released->IsAlive()) << "the replaced bundle kept its objects";
    EXPECT_FALSE(bundles.Unload(again, true)) << "already unloaded";
}

TEST_F(BundleTest, AsyncBundleAndAssetLoadsFinishInPoll) {
    BundleLoadRequest request = bundles.LoadFromFileAsync(bundleFile("common.assetbundle"));
    BundleLoadRequest missing = bundles.LoadFromFileAsync(bundleFile("absent.assetbundle"));
    // The request cannot be done yet, however fast the file is read, because completion is handed
    // over in Poll.
    EXPECT_FALSE(request.IsDone());
    // 2000 turns of at least 1 ms give the background load two seconds or more, and then the
    // checks below fail rather than hang. The loop waits for the request made last; the first is
    // expected to be done by then.
    for (int frame = 0; frame < 2000 && !missing.IsDone(); ++frame) {
        bundles.Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(request.IsDone());
    ASSERT_TRUE(request.bundle());
    EXPECT_EQ(bundles.Find("common.assetbundle"), request.bundle());
    EXPECT_TRUE(missing.IsDone());
    EXPECT_FALSE(missing.bundle());

    AssetBundle* common = request.bundle();
    AssetLoadRequest level = bundles.LoadAssetAsync(common, "normals/1.json");
    AssetLoadRequest wrongType = bundles.LoadAssetAsync(common, "homescene.prefab");
    // Despite its name, this load runs in the Poll below, while the bundle is loaded, and
    // succeeds. late is the one whose bundle is unloaded before its turn.
    AssetLoadRequest afterUnload = bundles.LoadAssetAsync(common, "star.png");
    EXPECT_FALSE(level.IsDone());
    bundles.Poll();
    ASSERT_TRUE(level.IsDone());
    EXPECT_TRUE(level.asset<TextAsset>());
    // LoadAssetAsync takes no type, so the type check comes when the result is asked for: a
    // template asked for as text gives null.
    EXPECT_FALSE(wrongType.asset<TextAsset>());
    EXPECT_TRUE(afterUnload.asset<TextureAsset>());
    AssetLoadRequest late = bundles.LoadAssetAsync(common, "star.png");
    bundles.Unload(common, false);
    bundles.Poll();
    EXPECT_TRUE(late.IsDone());
    EXPECT_FALSE(late.asset<TextureAsset>()) << "the bundle went away before the load ran";
}

TEST_F(BundleTest, DamagedOrTruncatedBundlesAreRefusedWithALoggedError) {
    const auto good = ReadBytes(bundleFile("common.assetbundle"));
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"truncated", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2)});
    cases.push_back({"cut at the end", std::vector<uint8_t>(good.begin(), good.end() - 10)});
    cases.push_back({"not an archive", std::vector<uint8_t>(300, 'x')});
    // A flipped byte inside every region of the file.
    for (size_t at : {size_t{40}, good.size() / 3, good.size() / 2, good.size() * 3 / 4}) {
        auto damaged = good;
        // XOR with a non-zero value changes the byte whatever it held, so the copy is sure to
        // differ from the good file.
        damaged[at] ^= 0x5a;
        cases.push_back({"flipped byte", damaged});
    }
    for (auto& item : cases) {
        // A new capture per row, so an earlier row's message cannot satisfy this one.
        ScopedLogCapture log;
        EXPECT_FALSE(bundles.LoadFromMemory(item.bytes, item.what)) << item.what;
        EXPECT_TRUE(log.Contains("Refused bundle")) << item.what;
    }
    EXPECT_TRUE(bundles.GetAllLoadedAssetBundles().empty());
}

TEST_F(BundleTest, NamesThatLeaveTheirFolderAreRefused) {
    // A real, loadable bundle sits outside the output folder, where the first two names lead.
    // Without the name check those loads would succeed, so the refusal cannot be put down to a
    // missing file.
    std::filesystem::copy_file(bundleFile("common.assetbundle"), dir.path() / "outside.assetbundle");
    for (const char* name : {"../outside.assetbundle", "Android/../../outside.assetbundle", "/etc/passwd",
                             "..", "a//b", "a\\..\\b", "C:evil"}) {
        ScopedLogCapture log;
        EXPECT_FALSE(bundles.LoadFromFolder(output(), name)) << name;
        EXPECT_TRUE(log.Contains("Refused")) << name;
        EXPECT_FALSE(SafeJoin(output(), name, "cache name")) << name;
    }
    // A name inside the folder still loads, so the refusals above are not a blanket failure.
    EXPECT_TRUE(bundles.LoadFromFolder(output(), "Android/common.assetbundle"));
    // Image cache names carry Base64, whose "/" makes a sub-folder and is allowed.
    EXPECT_TRUE(SafeJoin(output(), "Caches/Images/Image_aHR0cHM6Ly9leGFtcGxlLmNvbS9h/Yg==.png"));
}

TEST_F(BundleTest, PackingRefusesBrokenFilesWhichTheGameLeavesOut) {
    const auto folder = source() / "broken.assetbundle";
    WriteText(folder / "Bad.prefab", "{not json");
    WriteText(folder / "good.txt", "kept");
    ScopedLogCapture log;
    EXPECT_FALSE(PackBundleFolders(source(), dir.path() / "broken-out"));
    EXPECT_TRUE(log.Contains("Bad.prefab"));
    EXPECT_FALSE(CollectBundleEntries(folder, DamagedFile::Fail));
    // Cleared so that the message found below comes from the lenient call, whose default leaves
    // out the bad file and keeps the rest.
    log.Clear();
    const auto kept = CollectBundleEntries(folder);
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ(kept->front().name, "good.txt");
    EXPECT_TRUE(log.Contains(LogType::Error, "Left out " + (folder / "Bad.prefab").string()));
}

// A picture past the size limit in a bundle is refused when it is loaded, before it is decoded; the bundle
// and its other assets stay usable.
TEST_F(BundleTest, AnOversizedPictureIsRefusedAndTheRestLoads) {
    auto asBytes = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    std::vector<BundleEntry> entries;
    // One pixel past the limit of 4096 in width; the height of 2 shows that a single side is
    // enough to be refused, small as the picture is.
    entries.push_back({"icons/huge.png", AssetKind::Texture, asBytes(SolidPng(4097, 2, 0, 0, 255))});
    entries.push_back({"icons/star.png", AssetKind::Texture, asBytes(SolidPng(4, 2, 255, 0, 0))});
    auto bytes = WriteBundle("pictures.assetbundle", std::move(entries));
    ASSERT_TRUE(bytes);
    auto* pictures = bundles.LoadFromMemory(std::move(*bytes), "pictures.assetbundle");
    ASSERT_TRUE(pictures);
    ScopedLogCapture log;
    EXPECT_FALSE(pictures->LoadAsset<SpriteAsset>("huge.png"));
    EXPECT_TRUE(log.Contains(LogType::Error, "huge.png: 4097 x 2 pixels is larger than 4096 x 4096"));
    auto star = pictures->LoadAsset<SpriteAsset>("star.png");
    ASSERT_TRUE(star);
    EXPECT_EQ(star->width(), 4);
}

// The game packs pictures undecoded: a damaged one is found when it is first used, logged once, and from
// then on missing, while the rest of its bundle loads. Packing for shipping still refuses it.
TEST_F(BundleTest, ADamagedPictureIsMissingFromItsFirstUse) {
    const auto folder = source() / "pictures.assetbundle";
    const std::string good = SolidPng(4, 2, 255, 0, 0);
    WriteText(folder / "good.png", good);
    WriteText(folder / "broken.png", good.substr(0, good.size() / 2));
    EXPECT_FALSE(CollectBundleEntries(folder, DamagedFile::Fail));
    auto entries = CollectBundleEntries(folder);
    ASSERT_TRUE(entries);
    // Both are collected although broken.png is cut in half, since the default mode does not
    // decode pictures.
    ASSERT_EQ(entries->size(), 2u);
    auto bytes = WriteBundle("pictures.assetbundle", std::move(*entries));
    ASSERT_TRUE(bytes);
    AssetBundle* pictures = bundles.LoadFromMemory(std::move(*bytes), "pictures.assetbundle");
    ASSERT_TRUE(pictures);

    ScopedLogCapture log;
    EXPECT_FALSE(pictures->LoadAsset<SpriteAsset>("broken.png"));
    EXPECT_TRUE(log.Contains(LogType::Error, "broken.png does not load; it counts as missing"));
    // Cleared before the second use: the asset is still missing, but nothing more is logged about
    // it.
    log.Clear();
    EXPECT_FALSE(pictures->LoadAsset<SpriteAsset>("broken.png"));
    EXPECT_FALSE(log.Contains("broken.png")) << "logged once";
    auto shown = pictures->LoadAsset<SpriteAsset>("good.png");
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->width(), 4);
}
