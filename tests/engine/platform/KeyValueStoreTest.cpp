/*
 * Tests KeyValueStore on real files in a temporary folder, from plain round trips to locked,
 * damaged and write-protected ones. Changes are visible to reads at once but reach the file only
 * through Flush, so many tests close the store and open the file again to see what was really
 * saved. How the opening went shows in state() and in the log, which is why a log capture is
 * created before the store it watches. Scopes matter: they decide when a store or a connection
 * closes and when permissions return.
 */
#include "engine/platform/KeyValueStore.h"

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sqlite3.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "TempDir.h"
#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

using engine::KeyValueStore;
using engine::StoreState;
using namespace std::chrono_literals;

namespace {

// A second connection to a store file, as another process would hold it.
class OtherConnection {
public:
    explicit OtherConnection(const std::filesystem::path& file) {
        // EXPECT and not ASSERT, because ASSERT returns from the function, which is not possible
        // in a constructor.
        EXPECT_EQ(sqlite3_open(file.c_str(), &db_), SQLITE_OK);
    }
    // Closing also gives up the locks this connection holds and rolls back a transaction left
    // open.
    ~OtherConnection() { sqlite3_close(db_); }
    // A copy would close the same handle twice.
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    void Exec(const std::string& sql) {
        // SQLite allocates the message on failure. sqlite3_free accepts null, so success needs no
        // separate path.
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
        sqlite3_free(error);
    }

private:
    sqlite3* db_ = nullptr;
};

// Reads the bytes unchanged. A missing file gives an empty string, which then fails the comparison
// with the expected contents.
std::string FileText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Root writes anywhere: this thread drops the right to, so that a read-only folder is read-only here too.
class WithoutFileOverride {
public:
    WithoutFileOverride() {
        // Other users have no override to drop. Here and after a failed capget, dropped_ stays
        // false and the destructor changes nothing.
        if (geteuid() != 0) return;
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        // Version 3 of this call uses two data blocks of 32 bits each, hence the arrays of two.
        // The zero pid in the header means the calling thread.
        if (syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct lowered[2] = {saved_[0], saved_[1]};
        // Only the effective set is lowered. The permitted set keeps both rights, and that is what
        // allows the destructor to raise them again. CAP_DAC_READ_SEARCH has to go too, since it
        // alone would still bypass read and search checks.
        lowered[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = syscall(SYS_capset, &header_, lowered) == 0;
    }
    ~WithoutFileOverride() {
        if (dropped_) syscall(SYS_capset, &header_, saved_);
    }
    WithoutFileOverride(const WithoutFileOverride&) = delete;
    WithoutFileOverride& operator=(const WithoutFileOverride&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

class KeyValueStoreTest : public ::testing::Test {
protected:
    TempDir dir;
    // Built from dir, so it must be declared after it. The "sub" folder does not exist at first,
    // so a test that opens a store right away also relies on the store to create it.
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
        // A delete, an overwrite and an empty value are pending together and go out in one flush.
        store.DeleteKey("deleted");
        store.SetString("kept", "2");
        store.SetString("empty", "");
        EXPECT_EQ(store.GetString("kept"), "2") << "reads see unflushed changes";
        EXPECT_TRUE(store.HasKey("empty")) << "an empty value is still present";
        ASSERT_TRUE(store.Flush());
        // The store closes with these two changes pending. Closing must not save them, so "kept"
        // is still "2" after reopening.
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
        // Not flushed yet, but "a" already reads as gone. The next flush has to remove the old
        // entries and still write "c", which was set after the deletion.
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
    // The strings with a NUL give their lengths, 10 and 3, because the text behind the NUL would
    // otherwise be cut off before it reached the store.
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
    // As a LIKE pattern "%" would match any key, so this shows that a lookup compares keys
    // literally.
    EXPECT_FALSE(reopened.HasKey("%"));
}

TEST_F(KeyValueStoreTest, DefaultFileLivesInThePersistentDataFolder) {
    // The instance is shared by the whole process. It is reset at the end, so later tests do not
    // inherit a path into this test's temporary folder.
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
    // The temporary stream closes at the end of the statement, so the bytes are in the file before
    // the store opens it. They do not begin with the SQLite header.
    std::ofstream(file, std::ios::binary) << std::string(8192, 'Z');
    engine::ScopedLogCapture log;
    KeyValueStore store(file);
    EXPECT_TRUE(log.Contains("unreadable"));
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
    EXPECT_FALSE(store.HasKey("anything"));
    store.SetString("fresh", "1");
    ASSERT_TRUE(store.Flush());
    // The first store is still open, so this reads the flushed entry through a second one on the
    // same file.
    EXPECT_EQ(KeyValueStore(file).GetString("fresh"), "1");
}

TEST_F(KeyValueStoreTest, ReadsFromOtherThreadsWhileTheMainThreadWrites) {
    KeyValueStore store(file);
    store.SetString("shared", "0");
    // The key has a value before the reader starts and is never deleted, so an empty result could
    // only come from a read in the middle of a change. The flag is atomic because both threads use
    // it.
    std::atomic<bool> torn = false;
    std::thread reader([&] {
        for (int i = 0; i < 20000; ++i) {
            std::string value = store.GetString("shared");
            if (value.empty()) torn = true;
        }
    });
    // Nothing is flushed here, so the test puts the load on the values in memory and not on the
    // file.
    for (int i = 0; i < 2000; ++i) store.SetString("shared", std::to_string(i));
    reader.join();
    EXPECT_FALSE(torn);
}

// Another process holding the file's lock is not damage: the store waits, then gives up without reading
// or writing, and leaves the saved game where it is.
TEST_F(KeyValueStoreTest, ALockedFileIsLeftAloneAndNothingIsWritten) {
    struct Case {
        const char* name;
        const char* journal;  // the file's journal mode before the other process locks it
    };
    for (const Case& c : {Case{"WAL store", "WAL"}, Case{"rollback journal", "DELETE"}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        {
            OtherConnection setup(file);
            setup.Exec(std::string("PRAGMA journal_mode=") + c.journal);
            setup.Exec("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
            setup.Exec("INSERT INTO entries VALUES ('Level', '17')");
        }
        {
            OtherConnection other(file);
            // Needed for the WAL case, where BEGIN EXCLUSIVE alone would still let other
            // connections read. It must come before the transaction.
            other.Exec("PRAGMA locking_mode=EXCLUSIVE");
            other.Exec("BEGIN EXCLUSIVE");
            other.Exec("UPDATE entries SET value = '18' WHERE key = 'Level'");
            engine::ScopedLogCapture log;
            // The lock is held during the whole opening, so the wait has to run out. 50 ms keeps
            // the test short.
            KeyValueStore store(file, 50ms);
            EXPECT_EQ(store.state(), StoreState::Busy);
            EXPECT_TRUE(log.Contains(engine::LogType::Error, "locked by another process"));
            EXPECT_FALSE(store.HasKey("Level")) << "nothing is read past a lock";
            // The change is accepted in memory and stays pending after the failed flush, so the
            // caller can tell that it was not saved.
            store.SetString("Level", "1");
            EXPECT_FALSE(store.Flush()) << "a new game must never be written over the locked one";
            EXPECT_TRUE(store.hasPendingChanges());
            // Commits while the store with its pending "1" is still open. The store is destroyed
            // before this connection, and its end must not write that value either.
            other.Exec("COMMIT");
        }
        for (const auto& entry : std::filesystem::directory_iterator(file.parent_path()))
            EXPECT_EQ(entry.path().string().find(".corrupt"), std::string::npos) << entry.path();
        KeyValueStore after(file);
        EXPECT_EQ(after.state(), StoreState::Writable);
        // 17 would mean that the other commit was lost, 1 that the store had written over it.
        EXPECT_EQ(after.GetString("Level"), "18") << "the other process's commit is kept";
    }
}

// Each damaged file gets its own side copy, like the saved game's: a second one never overwrites the first.
TEST_F(KeyValueStoreTest, DamagedFilesAreNumberedAside) {
    std::filesystem::create_directories(file.parent_path());
    // A different letter for each file shows which damaged file a side copy came from.
    const std::vector<std::string> damages = {std::string(8192, 'A'), std::string(8192, 'B'), std::string(4096, 'C')};
    for (const std::string& bytes : damages) {
        // Truncating replaces the working store that the previous round left under the same name,
        // so each round starts from new damage.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        KeyValueStore store(file);
        EXPECT_EQ(store.state(), StoreState::Writable);
        store.SetString("fresh", "1");
        ASSERT_TRUE(store.Flush());
    }
    // The first copy has the plain suffix and later ones count from 1. The first must still hold
    // its "A" bytes after two more files were set aside.
    EXPECT_EQ(FileText(file.string() + ".corrupt"), damages[0]);
    EXPECT_EQ(FileText(file.string() + ".corrupt.1"), damages[1]);
    EXPECT_EQ(FileText(file.string() + ".corrupt.2"), damages[2]);
    EXPECT_EQ(KeyValueStore(file).GetString("fresh"), "1");
}

// A store file whose table the game cannot write through is unreadable, not a store that fails every flush.
TEST_F(KeyValueStoreTest, ATableThatCannotBeWrittenThroughIsUnreadable) {
    // The first table lets a key occur twice, the second has no column named value, and in the
    // third the primary key is id, so key may repeat again. All three are valid SQLite files, so
    // the store has to look at the table itself.
    const std::vector<std::pair<const char*, const char*>> schemas = {
        {"no key", "CREATE TABLE entries (key TEXT, value TEXT)"},
        {"no value column", "CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, data TEXT)"},
        {"key of another column", "CREATE TABLE entries (id INTEGER PRIMARY KEY, key TEXT, value TEXT)"},
    };
    for (const auto& [name, schema] : schemas) {
        SCOPED_TRACE(name);
        std::filesystem::remove_all(file.parent_path());
        std::filesystem::create_directories(file.parent_path());
        // The temporary connection closes at the end of the statement and leaves no lock behind.
        // Otherwise the file could count as busy instead of unreadable.
        OtherConnection(file).Exec(schema);
        engine::ScopedLogCapture log;
        {
            KeyValueStore store(file);
            EXPECT_TRUE(log.Contains(engine::LogType::Error, "unreadable"));
            EXPECT_TRUE(std::filesystem::exists(file.string() + ".corrupt"));
            store.SetString("Level", "3");
            EXPECT_TRUE(store.Flush());
        }
        // This is SQLite's text for success. It would show up in the log if the reason were read
        // from a connection whose last call had not failed.
        EXPECT_FALSE(log.Contains("not an error"));
        EXPECT_EQ(KeyValueStore(file).GetString("Level"), "3");
    }
}

// A saved game in a folder (or file) that cannot be written is read and kept; only saving fails.
TEST_F(KeyValueStoreTest, AReadOnlySavedGameIsReadAndKept) {
    struct Case {
        const char* name;
        bool folderReadOnly;
    };
    for (const Case& c : {Case{"read-only folder", true}, Case{"read-only file", false}}) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(file.parent_path());
        {
            KeyValueStore store(file);
            store.SetString("Level", "12");
            ASSERT_TRUE(store.Flush());
        }
        // The conditional yields a temporary path in both cases, and the reference keeps it alive
        // to the end of the loop body.
        const auto& locked = c.folderReadOnly ? file.parent_path() : file;
        const auto before = std::filesystem::status(locked).permissions();
        // Replaces the whole mode, so write permission is gone for everyone. The execute bit stays
        // because a folder cannot be entered without it.
        std::filesystem::permissions(locked, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        {
            // Declared first and so destroyed last: the store also closes while the thread has no
            // override.
            WithoutFileOverride asUser;
            engine::ScopedLogCapture log;
            KeyValueStore store(file);
            EXPECT_EQ(store.state(), StoreState::ReadOnly);
            EXPECT_EQ(store.GetString("Level"), "12");
            EXPECT_TRUE(log.Contains(engine::LogType::Warning, "nothing can be saved"));
            store.SetString("Level", "13");
            EXPECT_FALSE(store.Flush());
            EXPECT_EQ(store.GetString("Level"), "13") << "play goes on in memory";
        }
        // Done after the guard has ended and before the next round, whose remove_all could not
        // empty a folder without write permission.
        std::filesystem::permissions(locked, before);
        EXPECT_FALSE(std::filesystem::exists(file.string() + ".corrupt"));
        // The "13" lived only in the store that has closed, so the file still has the value from
        // before the lock.
        EXPECT_EQ(KeyValueStore(file).GetString("Level"), "12");
    }
}

// An empty folder that cannot be written leaves a store in memory, without a crash or a file.
TEST_F(KeyValueStoreTest, NoFileCanBeMadeInAReadOnlyFolder) {
    // Only the folder is made, so there is no file to read. That is what separates MemoryOnly here
    // from ReadOnly in the test above.
    std::filesystem::create_directories(file.parent_path());
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    {
        WithoutFileOverride asUser;
        KeyValueStore store(file);
        EXPECT_EQ(store.state(), StoreState::MemoryOnly);
        store.SetString("k", "v");
        EXPECT_EQ(store.GetString("k"), "v");
        EXPECT_FALSE(store.Flush());
    }
    // Write permission comes back so that the temporary folder can be removed after the test.
    std::filesystem::permissions(file.parent_path(), std::filesystem::perms::owner_all);
    EXPECT_FALSE(std::filesystem::exists(file));
}
