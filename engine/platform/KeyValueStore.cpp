#include "engine/platform/KeyValueStore.h"

#include <sqlite3.h>

#include <system_error>

#include "engine/core/Log.h"
#include "engine/platform/Folders.h"

namespace engine {
namespace {

// Finalizes a prepared statement on every path out.
struct Statement {
    sqlite3_stmt* handle = nullptr;
    Statement(sqlite3* db, const char* sql) {
        if (sqlite3_prepare_v2(db, sql, -1, &handle, nullptr) != SQLITE_OK) handle = nullptr;
    }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    bool BindText(int index, std::string_view text) {
        return sqlite3_bind_text(handle, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
};

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file) : file_(std::move(file)) {
    if (Open() && LoadAll()) return;
    LogError("Key-value store " + file_.string() + " is unreadable (" +
             (db_ ? std::string(sqlite3_errmsg(db_)) : std::string("cannot open")) + "); it is kept as " +
             file_.string() + ".corrupt and a new store is started");
    sqlite3_close(db_);
    db_ = nullptr;
    values_.clear();
    std::error_code ec;
    std::filesystem::rename(file_, file_.string() + ".corrupt", ec);
    std::filesystem::rename(file_.string() + "-wal", file_.string() + ".corrupt-wal", ec);
    std::filesystem::remove(file_.string() + "-shm", ec);
    if (!Open() || !LoadAll())
        LogError("Key-value store " + file_.string() + " cannot be created; changes stay in memory");
}

std::filesystem::path KeyValueStore::DefaultFile() {
    return Folders::Instance().persistentDataPath() / "settings.sqlite";
}

KeyValueStore::~KeyValueStore() {
    sqlite3_close(db_);
}

bool KeyValueStore::Open() {
    std::error_code ec;
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        return false;
    }
    sqlite3_busy_timeout(db_, 2000);
    // WAL with FULL sync: a committed flush survives a killed process and a power cut.
    return Exec("PRAGMA journal_mode=WAL") && Exec("PRAGMA synchronous=FULL") &&
           Exec("CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)");
}

bool KeyValueStore::Exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(db_, sql, nullptr, nullptr, &error) == SQLITE_OK) return true;
    if (error) sqlite3_free(error);
    return false;
}

bool KeyValueStore::LoadAll() {
    Statement select(db_, "SELECT key, value FROM entries");
    if (!select.handle) return false;
    int rc;
    while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
        auto text = [&](int column) {
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, column));
            return std::string(data ? data : "",
                               static_cast<size_t>(sqlite3_column_bytes(select.handle, column)));
        };
        values_.insert_or_assign(text(0), text(1));
    }
    return rc == SQLITE_DONE;
}

std::optional<std::string> KeyValueStore::Find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}

std::string KeyValueStore::GetString(std::string_view key) const {
    return Find(key).value_or(std::string());
}

bool KeyValueStore::HasKey(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return values_.find(key) != values_.end();
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    std::lock_guard lock(mutex_);
    values_.insert_or_assign(std::string(key), std::string(value));
    pending_.insert_or_assign(std::string(key), std::string(value));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    pending_.clear();
    pendingDeleteAll_ = true;
}

bool KeyValueStore::hasPendingChanges() const {
    std::lock_guard lock(mutex_);
    return pendingDeleteAll_ || !pending_.empty();
}

bool KeyValueStore::Flush() {
    std::lock_guard lock(mutex_);
    if (!pendingDeleteAll_ && pending_.empty()) return true;
    if (!db_) {
        LogError("Key-value store " + file_.string() + " has no file; flush skipped");
        return false;
    }
    auto fail = [&](const char* step) {
        LogError(std::string("Key-value store flush failed at ") + step + ": " + sqlite3_errmsg(db_));
        Exec("ROLLBACK");
        return false;
    };
    if (!Exec("BEGIN IMMEDIATE")) return fail("begin");
    if (pendingDeleteAll_ && !Exec("DELETE FROM entries")) return fail("delete all");
    {
        Statement upsert(db_,
                         "INSERT INTO entries (key, value) VALUES (?1, ?2) "
                         "ON CONFLICT(key) DO UPDATE SET value = excluded.value");
        Statement remove(db_, "DELETE FROM entries WHERE key = ?1");
        if (!upsert.handle || !remove.handle) return fail("prepare");
        for (const auto& [key, value] : pending_) {
            Statement& statement = value ? upsert : remove;
            sqlite3_reset(statement.handle);
            sqlite3_clear_bindings(statement.handle);
            if (!statement.BindText(1, key) || (value && !statement.BindText(2, *value)) ||
                sqlite3_step(statement.handle) != SQLITE_DONE) {
                return fail("write");
            }
        }
    }
    if (!Exec("COMMIT")) return fail("commit");
    pending_.clear();
    pendingDeleteAll_ = false;
    return true;
}

}  // namespace engine
