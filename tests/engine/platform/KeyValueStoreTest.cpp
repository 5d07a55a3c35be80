#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

using engine::KeyValueStore;

namespace {

class KeyValueStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    std::filesystem::path file = dir.path() / "sub" / "prefs.db";
};

}  // namespace

TEST_F(KeyValueStoreTest, OnlyFlushedChangesSurviveReopen) {
    {
        KeyValueStore store(file);
        EXPECT_EQ(store.GetString("missing"), "");
        EXPECT_FALSE(store.HasKey("missing"));
        store.SetString("kept", "1");
        store.SetString("deleted", "x");
        ASSERT_TRUE(store.Flush());
        store.DeleteKey("deleted");
        store.SetString("kept", "2");
        store.SetString("empty", "");
        EXPECT_EQ(store.GetString("kept"), "2") << "reads see unflushed changes";
        EXPECT_TRUE(store.HasKey("empty")) << "an empty value is still present";
        ASSERT_TRUE(store.Flush());
        store.SetString("kept", "never flushed");
        store.SetString("lost", "never flushed");
    }
    KeyValueStore reopened(file);
    EXPECT_EQ(reopened.GetString("kept"), "2");
    EXPECT_FALSE(reopened.HasKey("deleted"));
    EXPECT_TRUE(reopened.HasKey("empty"));
    EXPECT_FALSE(reopened.HasKey("lost"));
}

TEST_F(KeyValueStoreTest, DeleteAllThenSetKeepsOnlyNewEntries) {
    {
        KeyValueStore store(file);
        store.SetString("a", "1");
        store.SetString("b", "2");
        ASSERT_TRUE(store.Flush());
        store.DeleteAll();
        EXPECT_FALSE(store.HasKey("a"));
        store.SetString("c", "3");
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    EXPECT_FALSE(reopened.HasKey("a"));
    EXPECT_FALSE(reopened.HasKey("b"));
    EXPECT_EQ(reopened.GetString("c"), "3");
}

// Keys and values are data, never SQL: quotes, statement separators and odd bytes round-trip unchanged.
TEST_F(KeyValueStoreTest, ArbitraryTextRoundTrips) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"it's", "a 'quoted' value"},
        {"x'); DROP TABLE entries; --", "still here"},
        {"city.assetbundle", "0123456789abcdef0123456789abcdef"},
        {"_Kestova_GameData.dat", R"({"daily":{"Asked":",p1"}})"},
        {"Language", "\xe4\xb8\xad\xe6\x96\x87"},
        {std::string("nul\0inside", 10), std::string("v\0v", 3)},
        {"%_", "like wildcards"},
    };
    {
        KeyValueStore store(file);
        for (const auto& [key, value] : cases) store.SetString(key, value);
        ASSERT_TRUE(store.Flush());
    }
    KeyValueStore reopened(file);
    for (const auto& [key, value] : cases) EXPECT_EQ(reopened.GetString(key), value) << key;
    EXPECT_FALSE(reopened.HasKey("%"));
}

TEST_F(KeyValueStoreTest, DefaultFileLivesInThePersistentDataFolder) {
    engine::Folders::Instance().SetPersistentDataPath(dir.path() / "data");
    {
        KeyValueStore store;
        store.SetString("k", "v");
        ASSERT_TRUE(store.Flush());
    }
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "data" / "settings.sqlite"));
    engine::Folders::ResetForTests();
}

TEST_F(KeyValueStoreTest, UnreadableFileIsKeptAsideAndAnEmptyStoreStarts) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << std::string(8192, 'Z');
    engine::ScopedLogCapture log;
    KeyValueStore store(file);
    EXPECT_TRUE(log.Contains("unreadable"));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
    EXPECT_FALSE(store.HasKey("anything"));
    store.SetString("fresh", "1");
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(KeyValueStore(file).GetString("fresh"), "1");
}

TEST_F(KeyValueStoreTest, ReadsFromOtherThreadsWhileTheMainThreadWrites) {
    KeyValueStore store(file);
    store.SetString("shared", "0");
    std::atomic<bool> torn = false;
    std::thread reader([&] {
        for (int i = 0; i < 20000; ++i) {
            std::string value = store.GetString("shared");
            if (value.empty()) torn = true;
        }
    });
    for (int i = 0; i < 2000; ++i) store.SetString("shared", std::to_string(i));
    reader.join();
    EXPECT_FALSE(torn);
}
