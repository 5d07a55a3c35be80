// Durable string settings store on SQLite: changes stay in memory until Flush commits them in one
// transaction.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

// What the store could make of its file when it opened.
enum class StoreState {
    Writable,    // read and saved as usual
    ReadOnly,    // read, but the file or its folder cannot be written: every flush fails
    Busy,        // another process kept the file locked: nothing read, the file left as it is
    MemoryOnly,  // no usable file: changes live in memory only
};

class KeyValueStore {
public:
    // How long opening and flushing wait for another process's lock before giving up.
    static constexpr std::chrono::milliseconds kBusyTimeout{2000};

    // Opens (or creates) the store file. A damaged file is moved aside to "<file>.corrupt" (then
    // ".corrupt.1", ".corrupt.2", ...) with a logged error, and an empty store starts in its place. A file
    // that is only locked or cannot be written is never moved: see state().
    explicit KeyValueStore(std::filesystem::path file = DefaultFile(),
                           std::chrono::milliseconds busyTimeout = kBusyTimeout);
    // "settings.sqlite" in the persistent data folder.
    static std::filesystem::path DefaultFile();
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    // Reads see unflushed changes. An absent key reads "". Safe from any thread.
    std::string GetString(std::string_view key) const;
    std::optional<std::string> Find(std::string_view key) const;
    bool HasKey(std::string_view key) const;
    void SetString(std::string_view key, std::string_view value);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every change since the last flush as one durable transaction. False (with a logged error)
    // when the commit failed or the store is not writable; the changes then stay pending.
    bool Flush();
    bool hasPendingChanges() const;

    StoreState state() const { return state_; }
    const std::filesystem::path& file() const { return file_; }

private:
    // Each returns SQLITE_OK or the code of the step that failed.
    int OpenWritable();
    int OpenReadOnly();
    int Exec(const char* sql);
    int LoadAll();
    void Close();
    std::string LastError(int rc) const;
    bool MoveAside();

    std::filesystem::path file_;
    std::chrono::milliseconds busyTimeout_;
    StoreState state_ = StoreState::MemoryOnly;
    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
    // Pending changes: a value to write, or nothing to delete.
    std::map<std::string, std::optional<std::string>, std::less<>> pending_;
    bool pendingDeleteAll_ = false;
};

}  // namespace engine
