/*
 * Checks the cache that keeps a packed bundle on disk under its name and content hash. PackCached
 * gets a folder, a bundle name and the source entries; the tests call it, look at or damage the
 * file it leaves, and call it again to see whether that file is read, replaced or rebuilt. The
 * hash ties the steps together: the same entries lead to the same file name, changed entries to
 * another. In the cases here, a bundle comes back even when the kept file or the folder is
 * unusable.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <utility>

#include "TempDir.h"
#include "engine/assets/BundleCache.h"
#include "engine/core/Log.h"

using namespace engine;

namespace {

std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Only a.txt follows the argument, so two calls with different text give bundles of the same shape
// and different hashes.
std::vector<BundleEntry> Entries(const std::string& text) {
    return {{"notes/a.txt", AssetKind::Text, Bytes(text)}, {"notes/b.txt", AssetKind::Text, Bytes("second")}};
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The order of directory_iterator is unspecified, so callers index the list just when it holds one
// file.
std::vector<std::filesystem::path> Files(const std::filesystem::path& dir) {
    std::vector<std::filesystem::path> files;
    for (const auto& item : std::filesystem::directory_iterator(dir)) files.push_back(item.path());
    return files;
}

// A failed lookup becomes "(missing)", so a test reports a text mismatch and does not follow a
// null pointer.
std::string TextOf(AssetBundle& bundle, const std::string& name) {
    auto text = bundle.LoadAsset<TextAsset>(name);
    return text ? text->text() : "(missing)";
}

TEST(BundleCache, ASecondStartReadsThePackKeptByItsContentHash) {
    TempDir dir;
    auto first = PackCached(dir.path(), "notes.assetbundle", Entries("first"));
    ASSERT_TRUE(first);
    const auto kept = Files(dir.path());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].filename().string(), "notes.assetbundle." + first->hash());
    // The hash names packs kept by earlier starts and the manifests already shipped: it never changes.
    EXPECT_EQ(first->hash(), "0246f01259db63f66a762b2eceef5da7");

    // Read, not packed again: the kept file's own bytes come back (packing would not give these).
    const std::string packed = Read(kept[0]);
    {
        // An empty log shows that the kept file was accepted; a rejected one would be logged as an
        // error, as the next test checks.
        ScopedLogCapture log;
        auto again = PackCached(dir.path(), "notes.assetbundle", Entries("first"));
        ASSERT_TRUE(again);
        EXPECT_EQ(again->hash(), first->hash());
        EXPECT_EQ(TextOf(*again, "a.txt"), "first");
        EXPECT_TRUE(log.entries().empty());
    }
    EXPECT_EQ(Read(kept[0]), packed);

    // Changed sources pack anew and the older pack goes.
    auto changed = PackCached(dir.path(), "notes.assetbundle", Entries("changed"));
    ASSERT_TRUE(changed);
    EXPECT_EQ(TextOf(*changed, "a.txt"), "changed");
    const auto now = Files(dir.path());
    ASSERT_EQ(now.size(), 1u);
    EXPECT_EQ(now[0].filename().string(), "notes.assetbundle." + changed->hash());
}

TEST(BundleCache, ABadKeptFileIsLoggedDroppedAndRebuilt) {
    struct Case {
        const char* name;
        std::function<std::string(const std::string& good, const std::string& other)> damage;
    };
    const Case cases[] = {
        {"truncated",
         [](const std::string& good, const std::string&) { return good.substr(0, good.size() / 2); }},
        {"empty", [](const std::string&, const std::string&) { return std::string(); }},
        {"noise", [](const std::string& good, const std::string&) { return std::string(good.size(), 'x'); }},
        {"oversized",
         [](const std::string& good, const std::string&) { return good + std::string(4u << 20, '\0'); }},
        {"another content under the name",
         [](const std::string&, const std::string& other) { return other; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        auto good = PackCached(dir.path(), "notes.assetbundle", Entries("kept"));
        ASSERT_TRUE(good);
        const auto file = dir.path() / ("notes.assetbundle." + good->hash());
        const std::string goodBytes = Read(file);
        // The same bundle name packed in another folder gives a well-formed file, so just the
        // mismatch between its content and the hash in the file name can give it away.
        TempDir elsewhere;
        ASSERT_TRUE(PackCached(elsewhere.path(), "notes.assetbundle", Entries("other")));
        const std::string otherBytes = Read(Files(elsewhere.path()).at(0));
        Write(file, c.damage(goodBytes, otherBytes));

        ScopedLogCapture log;
        auto rebuilt = PackCached(dir.path(), "notes.assetbundle", Entries("kept"));
        ASSERT_TRUE(rebuilt);
        EXPECT_EQ(TextOf(*rebuilt, "a.txt"), "kept");
        EXPECT_EQ(TextOf(*rebuilt, "b.txt"), "second");
        EXPECT_TRUE(log.Contains(LogType::Error, "is damaged or out of date: packing it again"));
        // Packing the same entries has to give the same bytes, not just the same hash.
        EXPECT_EQ(Read(file), goodBytes) << "rebuilt in place";
    }
}

TEST(BundleCache, AnUnsafeNameOrNoFolderLoadsWithoutKeepingAnything) {
    TempDir dir;
    // Joined to the cache folder, the first name would land directly in dir, where the final check
    // would see it; the empty path stands for no folder at all.
    const std::pair<std::filesystem::path, std::string> cases[] = {
        {dir.path() / "cache", "../notes.assetbundle"},
        {{}, "notes.assetbundle"},
    };
    for (const auto& [folder, name] : cases) {
        auto bundle = PackCached(folder, name, Entries("kept"));
        ASSERT_TRUE(bundle) << name;
        EXPECT_EQ(TextOf(*bundle, "a.txt"), "kept");
    }
    EXPECT_TRUE(Files(dir.path()).empty());
}

}  // namespace
