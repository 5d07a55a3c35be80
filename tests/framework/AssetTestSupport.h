// Fixture for the asset layer: fresh singletons, temporary data and shipped folders, bundles made in memory.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "engine/assets/AssetBundles.h"
#include "engine/assets/BundleFormat.h"
#include "engine/assets/BundlePacker.h"
#include "engine/platform/Folders.h"
#include "framework/LoaderHelper.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/TempFolder.h"

namespace kestova::testing {

using Files = std::map<std::string, std::string>;

// Turns a map of path to text into the bytes of one bundle, with the entries in path order because
// the map is sorted. Each path must be one that AssetKindForPath knows, as the result is
// dereferenced directly. If writing fails, the test is marked as failed and an empty vector comes
// back, so the caller carries on.
inline std::vector<uint8_t> BundleBytes(const std::string& bundleName, const Files& files) {
    std::vector<engine::BundleEntry> entries;
    for (const auto& [path, text] : files)
        entries.push_back(
            {path, *engine::AssetKindForPath(path), std::vector<uint8_t>(text.begin(), text.end())});
    auto bytes = engine::WriteBundle(bundleName, std::move(entries));
    EXPECT_TRUE(bytes) << bundleName;
    return bytes.value_or(std::vector<uint8_t>{});
}

// Gives each test its own folders and reset singletons. Tests either load small bundles from
// memory with LoadBundle or use LoadShippedContent for the real ones.
class AssetTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The resets come first so that the paths below are set on the fresh instances.
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        engine::Folders::ResetForTests();
        auto& folders = engine::Folders::Instance();
        folders.SetPersistentDataPath(data_.path());
        folders.SetShippedAssetPath(shipped_.path());
        folders.SetShippedBundlePath(shippedBundles_.path());
        LoaderHelper::Get().SetResourceFolder(shipped_.path());
    }
    void TearDown() override {
        // Runs before the temporary folder members are destroyed, so the next test does not
        // inherit paths into them.
        SingletonRegistry::ResetAll();
        engine::AssetBundles::ResetForTests();
        engine::Folders::ResetForTests();
    }

    engine::AssetBundle* LoadBundle(const std::string& name, const Files& files) {
        // The same name is written into the bundle and given to the loader.
        return engine::AssetBundles::Instance().LoadFromMemory(BundleBytes(name, files), name);
    }
    // Creates missing parent folders and replaces an existing file. Binary mode keeps line ends as
    // given, and the stream closes with the statement, so the file can be read straight away.
    static void WriteFile(const std::filesystem::path& path, const std::string& text) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    static void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // The source tree's content folder with every bundle packed and loaded as the game ships them;
    // empty (with a failure) when KESTOVA_SOURCE_DIR is not set or a bundle does not load.
    std::filesystem::path LoadShippedContent() {
        const char* source = std::getenv("KESTOVA_SOURCE_DIR");
        EXPECT_TRUE(source);
        if (!source) return {};
        const auto content = std::filesystem::path(source) / "content";
        // From here on resources come from the source tree instead of the temporary shipped
        // folder, even if packing fails below.
        LoaderHelper::Get().SetResourceFolder(content);
        auto manifest = engine::PackBundleFolders(content / "bundles", shippedBundleFolder());
        EXPECT_TRUE(manifest);
        if (!manifest) return {};
        for (const auto& entry : *manifest) {
            // The packer is given the top folder, but the bundles are read from its "Android"
            // subfolder. Loading follows the manifest's order and stops at the first failure.
            const bool loaded =
                engine::AssetBundles::Instance().LoadFromFile(shippedBundleFolder() / "Android" / entry.name);
            EXPECT_TRUE(loaded) << entry.name;
            if (!loaded) return {};
        }
        return content;
    }
    std::filesystem::path dataFolder() const { return data_.path(); }
    std::filesystem::path shippedFolder() const { return shipped_.path(); }
    std::filesystem::path shippedBundleFolder() const { return shippedBundles_.path(); }

private:
    TempFolder data_;
    TempFolder shipped_;
    TempFolder shippedBundles_;
};

}  // namespace kestova::testing
