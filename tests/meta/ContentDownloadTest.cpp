// The content update over real HTTP: the gateway names a file address, the file arrives, and only bytes the
// manifest on the device vouches for are saved, loaded and recorded.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/Assets.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"
#include "framework/AssetBundleTask.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/StreamAssetHelper.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/AssetGateway.h"
#include "meta/ContentUpdate.h"
#include "tests/framework/backend/BackendFixture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/backend/BackendTestServer.h"

namespace kestova {
namespace {

// Packs a single text entry, so two bundles of the same name differ only in `text`. The result is
// dereferenced unchecked, so a failed pack is not handled here.
std::vector<uint8_t> Bundle(const std::string& name, const std::string& text) {
    return *engine::WriteBundle(name, {{"who.txt", engine::AssetKind::Text, {text.begin(), text.end()}}});
}

// Has to list the same entry name, kind and bytes as Bundle does, or the hash would not match the
// packed file. The bundle's own name plays no part in it.
std::string HashOf(const std::string& text) {
    return engine::BundleContentHash({{"who.txt", engine::AssetKind::Text, {text.begin(), text.end()}}});
}

// Joins a local test server to a device made of two things: bundle files in a temporary folder and
// the content hashes recorded in the player prefs. `manifest` collects what the tests claim is
// current, and the helpers turn it into a manifest bundle to serve or to place on the device.
class ContentDownloadTest : public BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // The bundle registry is a singleton, so bundles loaded by one test would otherwise still
        // be found by the next.
        engine::AssetBundles::ResetForTests();
        // Connects the download task to the real gateway client and to the manifest check, so the
        // tests follow the whole path from request to verdict.
        AssetBundleTask::SetDownloader(&AssetGateway::DownloadBundle);
        AssetBundleTask::SetVerifier(&KestovaHelper::VerifyDownload);
    }
    void TearDown() override {
        engine::AssetBundles::ResetForTests();
        BackendFixture::TearDown();
    }
    // The gateway answers the file's address; the file holds `text`; the manifest lists it with `hash`.
    void Offer(const std::string& name, const std::string& text, const std::string& hash) {
        ServeFile(name, Bundle(name, text));
        manifest.push_back({name, hash});
    }
    void ServeFile(const std::string& name, const std::vector<uint8_t>& bytes) {
        // A download takes two requests: the gateway path answers with JSON holding the file's
        // address, and the file is then fetched from there. Calling this again for a name changes
        // what later requests get.
        server_.Serve("/gateway/Android/" + name, R"({"Url":")" + server_.Root() + "/files/" + name + R"("})");
        server_.Serve("/files/" + name, std::string(bytes.begin(), bytes.end()));
    }
    // Packs the list as it stands at the call, so it has to come after the last Offer or the later
    // bundles would be missing from the manifest.
    std::vector<uint8_t> ManifestBytes() const {
        const std::string json = engine::BundleManifest::ToJson(manifest).dump();
        return *engine::WriteBundle("Android.assetbundle",
                                    {{"assetbundlemanifest", engine::AssetKind::Manifest, {json.begin(), json.end()}}});
    }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(folder_.path() + "/Android");
        // The stream is a temporary, closed at the end of the statement, so the bytes are on disk
        // before the test goes on.
        std::ofstream(folder_.path() + "/Android/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Unpacks the device's file instead of trusting the recorded hash. A file that is missing or
    // cannot be read gives "".
    std::string DeviceText(const std::string& name) const {
        std::ifstream in(folder_.path() + "/Android/" + name, std::ios::binary);
        std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        auto contents = engine::ReadBundle(std::move(bytes), name);
        if (!contents) return {};
        for (auto& entry : contents->entries)
            if (entry.name == "who.txt") return std::string(entry.bytes.begin(), entry.bytes.end());
        return {};
    }
    // Counts requests to the gateway only, which is where a download begins; a bundle that is up
    // to date should have none.
    size_t Asked(const std::string& name) const { return Arrived("/gateway/Android/" + name); }

    std::vector<engine::BundleManifestEntry> manifest;
};

TEST_F(ContentDownloadTest, OnlyWhatTheManifestVouchesForIsSavedLoadedAndRecorded) {
    Offer("changed.assetbundle", "new", HashOf("new"));
    Write("changed.assetbundle", Bundle("changed.assetbundle", "old"));
    // The recorded hash is what the update compares with the manifest. Here it is "old" against
    // "new", so the bundle is fetched; for "same" the two agree and nothing is asked.
    PlayerPrefsHelper::SetString("changed.assetbundle", HashOf("old"));
    Offer("same.assetbundle", "same", HashOf("same"));
    Write("same.assetbundle", Bundle("same.assetbundle", "same"));
    PlayerPrefsHelper::SetString("same.assetbundle", HashOf("same"));
    // Listed as local to the build, so it is not requested even though the manifest names a hash
    // and the device has none recorded.
    StreamAssetHelper::Get().builds_local = {"Android/common.assetbundle"};
    Offer("common.assetbundle", "x", "0123");
    // The file served is not the one the manifest describes.
    Offer("tampered.assetbundle", "evil", HashOf("good"));
    Write("tampered.assetbundle", Bundle("tampered.assetbundle", "older"));
    PlayerPrefsHelper::SetString("tampered.assetbundle", HashOf("older"));
    ServeFile("Android.assetbundle", ManifestBytes());

    // Capturing starts before the update, so that the error for the refused bundle cannot be
    // missed.
    engine::ScopedLogCapture logs;
    KestovaHelper::UpdateConfigs(world_.world());
    ASSERT_TRUE(PumpUntil([&] { return PlayerPrefsHelper::GetString("changed.assetbundle") == HashOf("new"); }));
    ASSERT_TRUE(PumpUntil([&] { return Asked("tampered.assetbundle") == 1 && Arrived("/files/tampered.assetbundle") == 1; }));
    // The reply is handled on a later frame than the one the server answered in.
    ASSERT_TRUE(PumpUntil([&] { return logs.Count(engine::LogType::Error) >= 1; })) << "the refusal is not logged";

    EXPECT_EQ(Asked("changed.assetbundle"), 1u);
    EXPECT_EQ(DeviceText("changed.assetbundle"), "new");
    EXPECT_EQ(Asked("same.assetbundle"), 0u);
    EXPECT_EQ(Asked("common.assetbundle"), 0u);

    // A refusal must leave the previous state whole: file, registry and recorded hash. If the new
    // hash were recorded, the bundle would look current and never be fetched again.
    EXPECT_EQ(DeviceText("tampered.assetbundle"), "older") << "refused bytes are not saved";
    EXPECT_EQ(engine::AssetBundles::Instance().Find("tampered.assetbundle"), nullptr) << "nor loaded";
    EXPECT_EQ(PlayerPrefsHelper::GetString("tampered.assetbundle"), HashOf("older")) << "nor recorded";
    EXPECT_GE(logs.Count(engine::LogType::Error), 1);

    // Retried after the task's wait; once the right bytes are served they are taken.
    ServeFile("tampered.assetbundle", Bundle("tampered.assetbundle", "good"));
    // Stops just short of the retry, which comes about 15 s after the refusal, to show that the
    // task does not ask again early. The next 0.2 s completes the wait.
    world_.RunSeconds(14.8);
    EXPECT_EQ(Asked("tampered.assetbundle"), 1u);
    world_.RunSeconds(0.2);
    ASSERT_TRUE(PumpUntil([&] { return PlayerPrefsHelper::GetString("tampered.assetbundle") == HashOf("good"); }));
    EXPECT_EQ(Asked("tampered.assetbundle"), 2u);
    EXPECT_EQ(DeviceText("tampered.assetbundle"), "good");
}

TEST_F(ContentDownloadTest, ABundleTheDeviceManifestDoesNotListIsRefused) {
    Offer("listed.assetbundle", "a", HashOf("a"));
    // The manifest is placed on the device, not served, because the check reads the device's copy.
    // It lists only the first bundle, since ServeFile adds nothing to the list.
    Write("Android.assetbundle", ManifestBytes());
    ServeFile("stray.assetbundle", Bundle("stray.assetbundle", "b"));

    engine::AssetBundle* listed = nullptr;
    engine::AssetBundle* stray = nullptr;
    AssetBundleTask::Create(world_.world(), "Android/listed.assetbundle", DownloadStyle::Download)
        .AddListener([&](BaseTask&, engine::AssetBundle* const& b) { listed = b; });
    AssetBundleTask::Create(world_.world(), "Android/stray.assetbundle", DownloadStyle::Download)
        .AddListener([&](BaseTask&, engine::AssetBundle* const& b) { stray = b; });
    ASSERT_TRUE(PumpUntil([&] { return listed != nullptr && Arrived("/files/stray.assetbundle") == 1; }));
    // The count above shows only that the server has answered. A few more frames let the client
    // handle the reply, so that the checks for nothing loaded or saved mean something.
    world_.RunFrames(5);
    EXPECT_EQ(stray, nullptr);
    EXPECT_FALSE(std::filesystem::exists(folder_.path() + "/Android/stray.assetbundle"));
    // An empty string means accepted and other text is a refusal. The manifest bundle cannot be
    // listed in itself, so any hash passes for it, while a path outside Android/ is refused even
    // with a listed name and the right hash.
    EXPECT_EQ(KestovaHelper::VerifyDownload("Android/Android.assetbundle", "anything"), "");
    EXPECT_NE(KestovaHelper::VerifyDownload("elsewhere/listed.assetbundle", HashOf("a")), "");
}

// The local back-end serves what the build packed: at the --backend address, a bundle changed since the
// device's copy shipped comes down through the real gateway, and an unchanged one is not asked for.
TEST_F(ContentDownloadTest, TheLocalBackEndServesAChangedPackedBundleToTheUpdate) {
    TempFolder sources;
    TempFolder shipped;
    TempFolder served;
    // Writing again replaces the text, so packing before and after a change gives two builds that
    // differ in that one bundle.
    auto source = [&](const std::string& bundle, const std::string& text) {
        std::filesystem::create_directories(sources.path() + "/" + bundle);
        std::ofstream(sources.path() + "/" + bundle + "/who.txt") << text;
    };
    source("shop.assetbundle", "old");
    source("same.assetbundle", "same");
    ASSERT_TRUE(engine::PackBundleFolders(sources.path(), shipped.path()));
    source("shop.assetbundle", "new");
    ASSERT_TRUE(engine::PackBundleFolders(sources.path(), served.path()));
    // The first build plays the content shipped with the app; the second is only ever reached
    // through the back-end.
    engine::Folders::Instance().SetShippedBundlePath(shipped.path());
    StreamAssetHelper::Get().builds_files_both = {"Android/shop.assetbundle", "Android/same.assetbundle"};
    testing::BackendTestServer backend(served.path());
    ApiHelper::Get().UseSettings(ApiHelper::SettingsFor(backend.Root(), ApiHelper::Get().settings()));

    engine::ScopedLogCapture logs;
    bool read = false;
    // Records the hashes of the shipped manifest, which the update then compares with the served
    // one. It has to come before UpdateConfigs, and `read` is already set with no frame run in
    // between.
    KestovaHelper::LoadLevelConfig(world_.world(), [&] { read = true; });
    ASSERT_TRUE(read);
    EXPECT_EQ(PlayerPrefsHelper::GetString("shop.assetbundle"), HashOf("old"))
        << "the shipped manifest is read";
    KestovaHelper::UpdateConfigs(world_.world());
    ASSERT_TRUE(PumpUntil([&] { return PlayerPrefsHelper::GetString("shop.assetbundle") == HashOf("new"); }));
    // Gives a mistaken request for the unchanged bundle time to arrive before the test checks that
    // there was none.
    world_.RunFrames(5);

    EXPECT_EQ(DeviceText("shop.assetbundle"), "new");
    // One gateway request and one file request: the changed bundle is fetched once and not
    // retried, in line with the empty error log.
    EXPECT_EQ(backend.ReceivedOn("/gateway/Android/shop.assetbundle").size(), 1u);
    EXPECT_EQ(backend.ReceivedOn("/bundles/Android/shop.assetbundle").size(), 1u);
    EXPECT_TRUE(backend.ReceivedOn("/gateway/Android/same.assetbundle").empty());
    EXPECT_EQ(logs.Count(engine::LogType::Error), 0);
}

}  // namespace
}  // namespace kestova
