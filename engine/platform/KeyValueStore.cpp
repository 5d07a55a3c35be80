/*
 * Keeps a string map in memory and mirrors it to one SQLite table. The constructor settles the
 * state for the object's whole life: it opens the file for writing and, if that fails, leaves a
 * locked file alone, replaces a damaged one or falls back to reading. Reads are served from
 * values_; a change goes to values_ and is also queued in pending_, and Flush replays the queue in
 * one transaction. mutex_ guards both maps and, during Flush, the connection, which is opened
 * without SQLite's own mutex.
 */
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
    int rc = SQLITE_OK;
    // rc keeps the prepare result so callers can tell busy from damaged. On failure handle is
    // null, which sqlite3_finalize accepts.
    Statement(sqlite3* db, const char* sql) {
        rc = sqlite3_prepare_v2(db, sql, -1, &handle, nullptr);
        if (rc != SQLITE_OK) handle = nullptr;
    }
    ~Statement() { sqlite3_finalize(handle); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    // Parameter indexes start at 1. SQLITE_TRANSIENT makes SQLite copy the bytes, so the text need
    // not outlive the call.
    bool BindText(int index, std::string_view text) {
        return sqlite3_bind_text(handle, index, text.data(), static_cast<int>(text.size()),
                                 SQLITE_TRANSIENT) == SQLITE_OK;
    }
};

// ON CONFLICT(key) prepares only if key carries a unique constraint, so preparing this statement
// also tests the table's schema.
constexpr const char* kUpsertSql =
    "INSERT INTO entries (key, value) VALUES (?1, ?2) ON CONFLICT(key) DO UPDATE SET value = excluded.value";
constexpr const char* kRemoveSql = "DELETE FROM entries WHERE key = ?1";

// Another process holds the file: waiting longer is the only cure, never replacing it.
bool IsBusy(int rc) {
    // The low byte is the primary code; extended codes add detail above it. SQLITE_BUSY_SNAPSHOT
    // is 517, and 517 & 0xff gives 5, SQLITE_BUSY.
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// The bytes are not a store this game can use. A schema whose statements do not prepare counts too: a
// table without its key would fail every flush for ever.
bool IsDamaged(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_ERROR || primary == SQLITE_MISMATCH;
}

// SQLite's file: names treat these as syntax.
std::string UriPath(const std::filesystem::path& file) {
    std::string out;
    for (char c : std::filesystem::absolute(file).string()) {
        // For example '%' (0x25) becomes "%25" and '?' (0x3F) becomes "%3F".
        if (c == '%' || c == '?' || c == '#') {
            static constexpr char kHex[] = "0123456789ABCDEF";
            out += '%';
            out += kHex[(static_cast<unsigned char>(c) >> 4) & 0xf];
            out += kHex[static_cast<unsigned char>(c) & 0xf];
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

KeyValueStore::KeyValueStore(std::filesystem::path file, std::chrono::milliseconds busyTimeout)
    : file_(std::move(file)), busyTimeout_(busyTimeout) {
    const std::string name = file_.string();
    int rc = OpenWritable();
    if (rc == SQLITE_OK) {
        state_ = StoreState::Writable;
        return;
    }
    // The message must be read before Close, which drops the connection holding it; the connection
    // must be closed before the file is renamed or opened again.
    std::string reason = LastError(rc);
    Close();
    if (IsBusy(rc)) {
        state_ = StoreState::Busy;
        LogError("Key-value store " + name + " is locked by another process (" + reason +
                 "); it is left as it is and nothing is saved");
        return;
    }
    if (IsDamaged(rc)) {
        if (!MoveAside()) {
            LogError("Key-value store " + name + " is unreadable (" + reason +
                     ") and cannot be moved aside; changes stay in memory");
            return;
        }
        // The old file is out of the way, so this open creates a new one. If it fails, state_
        // keeps its initial MemoryOnly.
        rc = OpenWritable();
        if (rc == SQLITE_OK) {
            state_ = StoreState::Writable;
            return;
        }
        reason = LastError(rc);
        Close();
    } else {
        // Reached for codes such as SQLITE_READONLY or SQLITE_CANTOPEN, which do not say the
        // content is bad, so the file stays in place.
        const int readRc = OpenReadOnly();
        if (readRc == SQLITE_OK) {
            state_ = StoreState::ReadOnly;
            LogWarning("Key-value store " + name + " cannot be written (" + reason +
                       "); the saved game is read, but nothing can be saved");
            return;
        }
        if (IsBusy(readRc)) {
            Close();
            state_ = StoreState::Busy;
            LogError("Key-value store " + name + " is locked by another process; it is left as it is and nothing is saved");
            return;
        }
        Close();
    }
    LogError("Key-value store " + name + " cannot be used (" + reason + "); changes stay in memory");
}

std::filesystem::path KeyValueStore::DefaultFile() {
    return Folders::Instance().persistentDataPath() / "settings.sqlite";
}

// Does not flush: changes still pending are lost unless Flush ran first.
KeyValueStore::~KeyValueStore() {
    Close();
}

// Also needed after a failed open, since SQLite can hand back a connection that must be closed
// even then. Clearing values_ drops the rows of a load that stopped halfway.
void KeyValueStore::Close() {
    sqlite3_close(db_);
    db_ = nullptr;
    values_.clear();
}

std::string KeyValueStore::LastError(int rc) const {
    // A failure found without a failing call (a file opened read-only) leaves no message on the connection.
    if (!db_ || sqlite3_errcode(db_) == SQLITE_OK) return sqlite3_errstr(rc);
    return sqlite3_errmsg(db_);
}

int KeyValueStore::OpenWritable() {
    std::error_code ec;
    // The error code is not checked: if the folder is still missing, the open below fails and
    // supplies the reason.
    if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc != SQLITE_OK) return rc;
    sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
    // SQLite quietly opens a file it may not write read-only.
    if (sqlite3_db_readonly(db_, "main") == 1) return SQLITE_READONLY;
    // WAL with FULL sync: a committed flush survives a killed process and a power cut.
    for (const char* sql :
         {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL",
          "CREATE TABLE IF NOT EXISTS entries (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"}) {
        // Opening does not read the content, so a file that is no database is first noticed by
        // these statements.
        if ((rc = Exec(sql)) != SQLITE_OK) return rc;
    }
    if ((rc = LoadAll()) != SQLITE_OK) return rc;
    // Proves now that flushes can work on this file's table.
    for (const char* sql : {kUpsertSql, kRemoveSql}) {
        Statement statement(db_, sql);
        if (statement.rc != SQLITE_OK) return statement.rc;
    }
    return SQLITE_OK;
}

int KeyValueStore::OpenReadOnly() {
    int rc = sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db_, static_cast<int>(busyTimeout_.count()));
        rc = LoadAll();
    }
    // A busy result stops here, because the immutable open below takes no locks and would read
    // past the other process.
    if (rc == SQLITE_OK || IsBusy(rc)) return rc;
    Close();
    // A WAL store in a folder that cannot be written has no shared index to read through: read the main
    // file as it stands.
    const std::string uri = "file:" + UriPath(file_) + "?immutable=1";
    rc = sqlite3_open_v2(uri.c_str(), &db_, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc == SQLITE_OK) rc = LoadAll();
    return rc;
}

bool KeyValueStore::MoveAside() {
    std::error_code ec;
    const std::string base = file_.string() + ".corrupt";
    // Numbered like the saved game's side copies, so a later corruption never overwrites an earlier one.
    std::string side = base;
    // A name counts as taken if either its database or its "-wal" file exists, so the pair can
    // move together.
    for (int n = 1; std::filesystem::exists(side, ec) || std::filesystem::exists(side + "-wal", ec); ++n)
        side = base + "." + std::to_string(n);
    std::filesystem::rename(file_, side, ec);
    if (ec) return false;
    LogError("Key-value store " + file_.string() + " is unreadable; it is kept as " + side +
             " and a new store is started");
    // SQLite finds the log by name, so it must follow its database instead of staying beside the
    // new store. Either file may be absent, so errors are ignored.
    std::filesystem::rename(file_.string() + "-wal", side + "-wal", ec);
    std::filesystem::remove(file_.string() + "-shm", ec);
    return true;
}

int KeyValueStore::Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
}

// Runs only while the constructor opens the file, so it takes no lock. On failure values_ may hold
// some of the rows; the caller must Close before trying another way.
int KeyValueStore::LoadAll() {
    values_.clear();
    Statement select(db_, "SELECT key, value FROM entries");
    if (!select.handle) return select.rc;
    int rc;
    while ((rc = sqlite3_step(select.handle)) == SQLITE_ROW) {
        auto text = [&](int column) {
            // The text is fetched before its byte count, because fetching may convert the value
            // and change its size. The explicit count keeps embedded zero bytes.
            const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(select.handle, column));
            return std::string(data ? data : "",
                               static_cast<size_t>(sqlite3_column_bytes(select.handle, column)));
        };
        values_.insert_or_assign(text(0), text(1));
    }
    // SQLITE_DONE is the normal end of the rows; another code, such as busy or corrupt, goes back
    // for the constructor to classify.
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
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
    // A second change to the same key replaces the first, so Flush writes only the latest value.
    pending_.insert_or_assign(std::string(key), std::string(value));
}

void KeyValueStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    // Queued even when values_ lacks the key; the empty optional tells Flush to run the DELETE.
    pending_.insert_or_assign(std::string(key), std::nullopt);
}

void KeyValueStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    values_.clear();
    // Earlier changes are moot once everything goes, while later ones must survive. Set a,
    // DeleteAll, set b flushes as a full delete followed by one upsert of b.
    pending_.clear();
    pendingDeleteAll_ = true;
}

bool KeyValueStore::hasPendingChanges() const {
    std::lock_guard lock(mutex_);
    return pendingDeleteAll_ || !pending_.empty();
}

bool KeyValueStore::Flush() {
    // Held for the whole transaction, including the wait for another process's lock, so reads and
    // changes on other threads wait as well.
    std::lock_guard lock(mutex_);
    if (!pendingDeleteAll_ && pending_.empty()) return true;
    switch (state_) {
        case StoreState::Writable:
            break;
        case StoreState::ReadOnly:
            LogError("Key-value store " + file_.string() + " cannot be written; nothing is saved");
            return false;
        case StoreState::Busy:
            LogError("Key-value store " + file_.string() +
                     " was locked by another process when it opened; nothing is saved");
            return false;
        case StoreState::MemoryOnly:
            LogError("Key-value store " + file_.string() + " has no file; flush skipped");
            return false;
    }
    auto fail = [&](const char* step) {
        // The message is read before ROLLBACK, which would replace it. The queue is left
        // untouched, so a later Flush tries the same changes again.
        LogError(std::string("Key-value store flush failed at ") + step + ": " + sqlite3_errmsg(db_));
        Exec("ROLLBACK");
        return false;
    };
    // IMMEDIATE takes the write lock at the start, so a wait for another writer happens here and
    // not halfway through the changes.
    if (Exec("BEGIN IMMEDIATE") != SQLITE_OK) return fail("begin");
    if (pendingDeleteAll_ && Exec("DELETE FROM entries") != SQLITE_OK) return fail("delete all");
    {
        // The inner scope finalizes both statements before COMMIT.
        Statement upsert(db_, kUpsertSql);
        if (!upsert.handle) return fail("prepare");
        Statement remove(db_, kRemoveSql);
        if (!remove.handle) return fail("prepare");
        for (const auto& [key, value] : pending_) {
            Statement& statement = value ? upsert : remove;
            // A statement that has been stepped must be reset before it accepts new bindings.
            sqlite3_reset(statement.handle);
            sqlite3_clear_bindings(statement.handle);
            if (!statement.BindText(1, key) || (value && !statement.BindText(2, *value)) ||
                sqlite3_step(statement.handle) != SQLITE_DONE) {
                return fail("write");
            }
        }
    }
    if (Exec("COMMIT") != SQLITE_OK) return fail("commit");
    // Cleared only after the commit succeeded; before that these are the sole record of what is
    // unsaved.
    pending_.clear();
    pendingDeleteAll_ = false;
    return true;
}

}  // namespace engine
