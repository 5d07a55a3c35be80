// Durable string settings store on SQLite: changes stay in memory until Flush commits them in one
// transaction.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;

namespace engine {

class KeyValueStore {
public:
    // Opens (or creates) the store file. A file that is not a readable store is moved aside to
    // "<file>.corrupt" with a logged error, and an empty store starts in its place.
    explicit KeyValueStore(std::filesystem::path file = DefaultFile());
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
    // when the commit failed; the changes then stay pending for the next flush.
    bool Flush();
    bool hasPendingChanges() const;

    const std::filesystem::path& file() const { return file_; }

private:
    bool Open();
    bool Exec(const char* sql);
    bool LoadAll();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> values_;
    // Pending changes: a value to write, or nothing to delete.
    std::map<std::string, std::optional<std::string>, std::less<>> pending_;
    bool pendingDeleteAll_ = false;
};

}  // namespace engine
