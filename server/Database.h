// The back-end's one SQLite file: schema, bound statements and transactions.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace kestova::server {

// A storage failure: the request that met it answers 500 and its transaction is rolled back.
class StorageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The file holds a schema newer than this program knows; it is left untouched.
class NewerSchemaError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, std::string_view sql);
    ~Statement();
    Statement(Statement&& other) noexcept;
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement& operator=(Statement&&) = delete;

    // Binds the values in order to the parameters ?1, ?2, ...
    template <class... Values>
    Statement& Bind(const Values&... values) {
        int index = 0;
        (BindOne(++index, values), ...);
        return *this;
    }
    // True while a row is available.
    bool Step();
    // Runs a statement that returns no rows.
    void Run() {
        while (Step()) {
        }
    }

    std::string Text(int column) const;
    std::int64_t Int(int column) const;
    bool IsNull(int column) const;

private:
    void BindOne(int index, std::string_view value);
    void BindOne(int index, const std::string& value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, const char* value) { BindOne(index, std::string_view(value)); }
    void BindOne(int index, std::int64_t value);
    void BindOne(int index, std::int32_t value) { BindOne(index, static_cast<std::int64_t>(value)); }
    void BindOne(int index, bool value) { BindOne(index, static_cast<std::int64_t>(value ? 1 : 0)); }
    void BindOne(int index, const std::optional<std::string>& value);

    friend class Database;
    // A statement its connection prepared once and lends out, one user at a time.
    struct Kept {
        sqlite3_stmt* statement = nullptr;
        bool lent = false;
    };
    Statement(sqlite3* db, Kept& kept);

    sqlite3* db_;
    sqlite3_stmt* statement_ = nullptr;
    Kept* kept_ = nullptr;  // set: reset and handed back at the end instead of finalized
};

class Database {
public:
    static constexpr int kSchemaVersion = 1;

    // Opens or creates the file. A file that is not a back-end database is moved aside to
    // "<file>.corrupt" and a fresh one starts; a newer schema throws NewerSchemaError.
    explicit Database(const std::filesystem::path& file);
    // A connection that only reads the file another connection opened; in WAL mode it never waits on
    // that one's writes.
    struct ReadOnly {};
    Database(const std::filesystem::path& file, ReadOnly);
    // A connection that only checkpoints the log (a read-only one cannot).
    struct LogKeeper {};
    Database(const std::filesystem::path& file, LogKeeper);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Each text is compiled once per connection and kept; a text already in use is compiled afresh.
    Statement Prepare(std::string_view sql);
    void Execute(std::string_view sql);
    std::int64_t Changes() const;
    const std::filesystem::path& file() const { return file_; }

    // Commits write the log without waiting for the disk; SyncLog then makes every commit before it
    // durable. Commit calls it itself; a group of writes calls it once, outside the writer's lock.
    void SyncLog();
    // Checkpoints leave the commit path: grown() hears the log's length after each commit, and past
    // hardLimit frames the commit checkpoints itself, so the log stays bounded.
    void HandCheckpointsTo(std::function<void(int frames)> grown, int hardLimit);
    // Copies the logged pages into the file without waiting on readers or writers.
    void Checkpoint();

    // One state change: committed on Commit, rolled back when left without it.
    class Transaction {
    public:
        explicit Transaction(Database& db);
        ~Transaction();
        Transaction(const Transaction&) = delete;
        Transaction& operator=(const Transaction&) = delete;
        // Commits and waits for the disk.
        void Commit();
        // Commits; durable only after the next SyncLog.
        void CommitUnsynced();

    private:
        Database& db_;
        bool done_ = false;
    };

private:
    bool OpenAndMigrate();
    void OpenExisting();
    void Close();

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    std::map<std::string, std::unique_ptr<Statement::Kept>, std::less<>> kept_;
    std::function<void(int)> grown_;
    int hardLimit_ = 0;
    std::atomic<bool> folderSynced_{false};
};

}  // namespace kestova::server
