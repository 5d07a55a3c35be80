/*
 * Wraps an SQLite connection for the server's tables: it opens or creates the file, runs prepared
 * statements and makes commits durable. When the creating constructor finds a file that is not
 * this program's database, it renames it aside and starts again. Statements are lent from a cache
 * keyed by SQL text and return to it when destroyed, so they must be gone before the connection
 * closes. A transaction commits into the write-ahead log and then syncs that log, while
 * checkpoints copy the log into the main file.
 */
#include "server/Database.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <iostream>
#include <system_error>

namespace kestova::server {

namespace {

// Stored in the header of a fresh database and compared on every later creating open. Changing it
// would make existing databases look foreign, so they would be moved aside.
constexpr std::int64_t kApplicationId = 0x4B455354;  // "KEST"

// Runs just when the database holds no tables, so an edit here does not reach existing files. The
// keys carry rules: members is keyed by player alone, so a player is in at most one club, while
// pending is keyed by club and player, so one player can wait on several.
const char* const kSchema = R"sql(
CREATE TABLE storage_rows (
  table_name TEXT NOT NULL, partition_key TEXT NOT NULL, row_key TEXT NOT NULL, payload TEXT,
  PRIMARY KEY (table_name, partition_key, row_key));
CREATE TABLE players (
  player_id TEXT PRIMARY KEY, token TEXT NOT NULL, token_shown INTEGER NOT NULL DEFAULT 0,
  device_id TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '', avatar TEXT NOT NULL DEFAULT '',
  level INTEGER NOT NULL DEFAULT 0, created INTEGER NOT NULL);
CREATE TABLE copies (
  player_id TEXT PRIMARY KEY, data TEXT NOT NULL, hash_code TEXT NOT NULL DEFAULT '', ticks INTEGER NOT NULL,
  level INTEGER NOT NULL DEFAULT 0, game_time INTEGER NOT NULL DEFAULT 0, coins INTEGER NOT NULL DEFAULT 0,
  money INTEGER NOT NULL DEFAULT 0, social_id TEXT NOT NULL DEFAULT '');
CREATE TABLE social_bindings (social_id TEXT PRIMARY KEY, player_id TEXT NOT NULL);
CREATE TABLE sync_codes (code TEXT PRIMARY KEY, player_id TEXT NOT NULL, expires INTEGER NOT NULL);
CREATE TABLE notices (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, message_id TEXT NOT NULL UNIQUE, receiver_id TEXT NOT NULL,
  tag TEXT NOT NULL, content TEXT NOT NULL, send_time INTEGER NOT NULL, expired_time INTEGER NOT NULL,
  platform TEXT NOT NULL DEFAULT '', max_version TEXT NOT NULL DEFAULT '');
CREATE TABLE notice_reads (player_id TEXT NOT NULL, message_id TEXT NOT NULL, read_time INTEGER NOT NULL,
  PRIMARY KEY (player_id, message_id));
CREATE TABLE reports (
  seq INTEGER PRIMARY KEY AUTOINCREMENT, message_id TEXT NOT NULL, player_id TEXT NOT NULL,
  player_name TEXT NOT NULL, receiver_id TEXT NOT NULL, tag TEXT NOT NULL, content TEXT NOT NULL,
  send_time INTEGER NOT NULL);
CREATE TABLE clubs (
  club_id TEXT PRIMARY KEY, name TEXT NOT NULL, name_key TEXT NOT NULL UNIQUE, icon TEXT NOT NULL,
  description TEXT NOT NULL, private INTEGER NOT NULL, min_level INTEGER NOT NULL, created INTEGER NOT NULL);
CREATE TABLE members (
  player_id TEXT PRIMARY KEY, club_id TEXT NOT NULL, role INTEGER NOT NULL, level INTEGER NOT NULL,
  name TEXT NOT NULL, avatar TEXT NOT NULL, social_id TEXT NOT NULL DEFAULT '',
  social_platform INTEGER NOT NULL DEFAULT 0, join_time INTEGER NOT NULL, join_seq INTEGER NOT NULL);
CREATE INDEX members_by_club ON members (club_id);
CREATE TABLE pending (
  club_id TEXT NOT NULL, player_id TEXT NOT NULL, name TEXT NOT NULL, avatar TEXT NOT NULL,
  level INTEGER NOT NULL, social_id TEXT NOT NULL DEFAULT '', social_platform INTEGER NOT NULL DEFAULT 0,
  asked INTEGER NOT NULL, PRIMARY KEY (club_id, player_id));
CREATE TABLE invitations (
  club_id TEXT NOT NULL, target_id TEXT NOT NULL, inviter_id TEXT NOT NULL, invite_time INTEGER NOT NULL,
  PRIMARY KEY (club_id, target_id));
CREATE TABLE operations (
  operation_id TEXT PRIMARY KEY, club_id TEXT NOT NULL, club_name TEXT NOT NULL, club_icon TEXT NOT NULL,
  target_id TEXT NOT NULL, operation INTEGER NOT NULL, operator_id TEXT NOT NULL,
  operator_name TEXT NOT NULL, operate_time INTEGER NOT NULL, read INTEGER NOT NULL DEFAULT 0);
CREATE TABLE chat (
  club_id TEXT NOT NULL, message_id TEXT NOT NULL, author_id TEXT NOT NULL, author_name TEXT NOT NULL,
  author_avatar TEXT NOT NULL, author_level INTEGER NOT NULL, author_role INTEGER NOT NULL,
  content TEXT NOT NULL, template TEXT NOT NULL, ticks INTEGER NOT NULL,
  PRIMARY KEY (club_id, message_id), UNIQUE (club_id, ticks));
CREATE TABLE asks (
  help_id TEXT PRIMARY KEY, club_id TEXT NOT NULL, player_id TEXT NOT NULL, player_name TEXT NOT NULL,
  title TEXT NOT NULL, description TEXT NOT NULL, required INTEGER NOT NULL, responses INTEGER NOT NULL,
  helpers TEXT NOT NULL DEFAULT '', ends INTEGER NOT NULL, asker_saw_full INTEGER NOT NULL DEFAULT 0);
CREATE TABLE gives (help_id TEXT NOT NULL, giver_id TEXT NOT NULL, PRIMARY KEY (help_id, giver_id));
)sql";

// The message is read from the connection, which remembers just its latest error, so call this
// straight after the SQLite call it judges.
void Check(sqlite3* db, int rc, std::string_view what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    throw StorageError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

}  // namespace

// Compiles only the first statement in the text, since the tail is dropped; scripts of several
// statements go through Execute.
Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    Check(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr),
          "prepare");
}

// Borrows a cached statement and marks it lent, so that Prepare will not hand out the same cursor
// twice.
Statement::Statement(sqlite3* db, Kept& kept) : db_(db), statement_(kept.statement), kept_(&kept) {
    kept.lent = true;
}

// The source gives up both pointers. Otherwise its destructor would finalize or reset a statement
// that the new object still uses.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_), statement_(other.statement_), kept_(other.kept_) {
    other.statement_ = nullptr;
    other.kept_ = nullptr;
}

Statement::~Statement() {
    // No cache entry means this object owns the statement, or was moved from and holds null, which
    // finalize ignores.
    if (!kept_) {
        sqlite3_finalize(statement_);
        return;
    }
    // A kept statement left mid-step would hold its read snapshot open.
    sqlite3_reset(statement_);
    // Reset keeps bound values, so they are cleared here; a parameter the next borrower leaves
    // unbound is then NULL and not a leftover.
    sqlite3_clear_bindings(statement_);
    kept_->lent = false;
}

bool Statement::Step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // The prefix lets callers tell a broken rule from other failures. Inserting a second club with
    // the same name_key gives "constraint: UNIQUE constraint failed: clubs.name_key".
    if (rc == SQLITE_CONSTRAINT) throw StorageError(std::string("constraint: ") + sqlite3_errmsg(db_));
    Check(db_, rc, "step");
    return false;
}

std::string Statement::Text(int column) const {
    // The text is fetched before its length because the fetch may convert the value and change its
    // byte count. NULL comes back as an empty string, so use IsNull to tell them apart.
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

// Ask this before Text or Int on the same column: once a value has been converted, SQLite leaves
// its reported type undefined.
bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

// Parameters count from 1, while result columns count from 0. SQLITE_TRANSIENT makes SQLite copy
// the bytes, so the view need not outlive this call.
void Statement::BindOne(int index, std::string_view value) {
    Check(
        db_,
        sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
        "bind");
}

void Statement::BindOne(int index, std::int64_t value) {
    Check(db_, sqlite3_bind_int64(statement_, index, value), "bind");
}

void Statement::BindOne(int index, const std::optional<std::string>& value) {
    if (value) {
        BindOne(index, std::string_view(*value));
    } else {
        Check(db_, sqlite3_bind_null(statement_, index), "bind");
    }
}

Database::Database(const std::filesystem::path& file) : file_(file) {
    if (file_.has_parent_path()) {
        // A failure here is not reported on its own; it surfaces when the open below fails.
        std::error_code ignored;
        std::filesystem::create_directories(file_.parent_path(), ignored);
    }
    if (OpenAndMigrate()) return;
    // Closing also empties the statement cache, so the second attempt cannot pick up statements of
    // the first connection.
    Close();
    std::filesystem::path aside = file_;
    // Appends to the whole name, so data/k.db becomes data/k.db.corrupt. A file already there is
    // replaced.
    aside += ".corrupt";
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
    // SQLite finds these files by name, so a leftover log would be taken as part of the fresh
    // database.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::filesystem::path side = file_;
        side += suffix;
        std::filesystem::remove(side, error);
    }
    std::cerr << "kestova-backend: " << file_.string() << " is not a back-end database; moved it to "
              << aside.string() << " and started a fresh one\n";
    if (!OpenAndMigrate()) throw StorageError("could not create a fresh database at " + file_.string());
}

Database::Database(const std::filesystem::path& file, ReadOnly) : file_(file) {
    // Opened for writing but kept to reading: a connection opened read-only cannot take the WAL's read
    // marks and waits out a busy writer, retry after retry.
    OpenExisting();
    Execute("PRAGMA query_only=ON");
}

Database::Database(const std::filesystem::path& file, LogKeeper) : file_(file) {
    OpenExisting();
    // A connection finds the log at its first read; until then a checkpoint does nothing.
    Prepare("SELECT count(*) FROM sqlite_master").Step();
}

void Database::OpenExisting() {
    // Without the CREATE flag a missing file is an error, not a new empty database. NOMUTEX means
    // SQLite does not lock the connection, so two threads must not use it at once.
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        // A failed open usually still yields a handle that holds the message, so the text is
        // copied before Close frees it.
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        Close();
        throw StorageError("cannot read " + file_.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
}

Database::~Database() {
    Close();
}

// Entries stay until Close, so pass values as bindings: SQL with values written into it would add
// an entry for each value.
Statement Database::Prepare(std::string_view sql) {
    auto it = kept_.find(sql);
    if (it == kept_.end()) {
        auto kept = std::make_unique<Statement::Kept>();
        Check(db_,
              sqlite3_prepare_v3(db_, sql.data(), static_cast<int>(sql.size()), SQLITE_PREPARE_PERSISTENT,
                                 &kept->statement, nullptr),
              "prepare");
        it = kept_.emplace(std::string(sql), std::move(kept)).first;
    }
    // The same SQL can be needed again while an outer loop is still stepping it. The inner use
    // gets its own statement, as sharing would reset the outer cursor.
    if (it->second->lent) return Statement(db_, sql);
    return Statement(db_, *it->second);
}

// Can be called repeatedly, since it leaves an empty cache and a null handle. No borrowed
// Statement may be alive, because its cache entry is destroyed here.
void Database::Close() {
    for (auto& [sql, kept] : kept_) sqlite3_finalize(kept->statement);
    kept_.clear();
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Returns false when the file should be set aside and throws when a fresh file would be no answer.
bool Database::OpenAndMigrate() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        if (!db_) throw StorageError("out of memory opening " + file_.string());
        const std::string message = sqlite3_errmsg(db_);
        // False leads the constructor to rename the path, so that is kept to regular files; a
        // directory, for example, throws instead.
        if (!std::filesystem::is_regular_file(file_))
            throw StorageError("cannot open " + file_.string() + ": " + message);
        return false;
    }
    sqlite3_busy_timeout(db_, 5000);
    std::int64_t application = 0;
    std::int64_t version = 0;
    std::int64_t tables = 0;
    try {
        {
            Statement s = Prepare("PRAGMA application_id");
            application = s.Step() ? s.Int(0) : 0;
        }
        {
            Statement s = Prepare("PRAGMA user_version");
            version = s.Step() ? s.Int(0) : 0;
        }
        {
            Statement s = Prepare("SELECT count(*) FROM sqlite_master");
            tables = s.Step() ? s.Int(0) : 0;
        }
    } catch (const StorageError&) {
        return false;  // not SQLite at all
    }
    // A database without tables passes whatever its id, because it is about to be filled; one with
    // tables must carry our id.
    if (tables > 0 && application != kApplicationId) return false;
    if (version > kSchemaVersion) {
        // The constructor is about to fail and its object's destructor will not run, so the handle
        // is closed here. Throwing, not returning false, keeps the newer data in place.
        Close();
        throw NewerSchemaError(file_.string() + " holds back-end schema " + std::to_string(version) +
                               ", newer than this program's " + std::to_string(kSchemaVersion) +
                               "; use a newer kestova-backend or another --db");
    }
    try {
        // These settings come before the transaction because SQLite cannot switch to WAL, and
        // ignores foreign_keys, inside one.
        Execute("PRAGMA journal_mode=WAL");
        // The log is synced by SyncLog after each commit, the file by each checkpoint.
        Execute("PRAGMA synchronous=NORMAL");
        Execute("PRAGMA foreign_keys=ON");
        if (tables == 0) {
            // Tables, id and version land together. After a crash midway the next open still
            // counts 0 tables and creates them again.
            Transaction create(*this);
            Execute(kSchema);
            Execute("PRAGMA application_id=" + std::to_string(kApplicationId));
            Execute("PRAGMA user_version=" + std::to_string(kSchemaVersion));
            create.Commit();
        }
        // Merely compiling this fails if the players table is missing, which turns the file away.
        Statement check = Prepare("SELECT count(*) FROM players");
        check.Step();
    } catch (const StorageError&) {
        return false;
    }
    return true;
}

void Database::Execute(std::string_view sql) {
    char* message = nullptr;
    // Runs every statement in the text, as the schema needs. sqlite3_exec wants a terminated
    // string, hence the copy.
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw StorageError(text);
    }
}

// Counts rows of the last completed INSERT, UPDATE or DELETE on this connection, so read it before
// the next write.
std::int64_t Database::Changes() const {
    return sqlite3_changes64(db_);
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    // Takes the write lock at once, waiting up to the busy timeout, so a transaction that reads
    // first cannot fail later when it turns to writing.
    db_.Prepare("BEGIN IMMEDIATE").Run();
}

Database::Transaction::~Transaction() {
    if (done_) return;
    // An exception leaving a destructor would end the program, and ROLLBACK fails if SQLite has
    // already rolled back by itself.
    try {
        db_.Prepare("ROLLBACK").Run();
    } catch (const StorageError&) {
    }
}

void Database::Transaction::Commit() {
    // If the sync then throws, the transaction is already committed and is not rolled back, so an
    // error from here does not mean the data is absent.
    CommitUnsynced();
    db_.SyncLog();
}

void Database::Transaction::CommitUnsynced() {
    db_.Prepare("COMMIT").Run();
    // Set only after COMMIT succeeds; if it throws, the destructor still rolls back.
    done_ = true;
}

namespace {

void SyncPath(const std::filesystem::path& path, bool directory) {
    const int fd = ::open(path.c_str(), (directory ? O_DIRECTORY : 0) | O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // No log: the file is not in WAL mode, and SQLite synced the commit itself.
        if (errno == ENOENT && !directory) return;
        throw StorageError("cannot open " + path.string() + " to sync it: " + std::strerror(errno));
    }
    const int rc = directory ? ::fsync(fd) : ::fdatasync(fd);
    // Saved at once because close may overwrite errno.
    const int error = errno;
    ::close(fd);
    if (rc != 0) throw StorageError("cannot sync " + path.string() + ": " + std::strerror(error));
}

}  // namespace

void Database::SyncLog() {
    std::filesystem::path log = file_;
    log += "-wal";
    // Syncing any descriptor of the log flushes what every connection wrote to it.
    SyncPath(log, false);
    // The first call also syncs the folder, so the names of newly created files survive a power
    // loss. A bare file name has no parent, so "." is used.
    if (!folderSynced_.exchange(true)) SyncPath(file_.has_parent_path() ? file_.parent_path() : ".", true);
}

void Database::HandCheckpointsTo(std::function<void(int frames)> grown, int hardLimit) {
    grown_ = std::move(grown);
    hardLimit_ = hardLimit;
    // Must come before the hook is set: SQLite's automatic checkpoint uses the same hook slot, so
    // the later call replaces the earlier.
    sqlite3_wal_autocheckpoint(db_, 0);
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3* db, const char*, int frames) -> int {
            auto& database = *static_cast<Database*>(self);
            // Runs on the committing thread, inside the COMMIT step and through SQLite's C code,
            // so the callback must be quick and must not throw.
            if (database.grown_) database.grown_(frames);
            // A fallback if the log keeps growing: with a limit of 4000, 3999 frames only notify,
            // while 4000 also checkpoint here. The result is dropped, since returning an error
            // would make a finished commit look failed.
            if (frames >= database.hardLimit_)
                sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
            return SQLITE_OK;
        },
        this);
}

void Database::Checkpoint() {
    const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    // A passive checkpoint copies what it can without waiting for readers or writers. Busy is
    // accepted because the remaining frames stay in the log for a later call.
    if (rc != SQLITE_OK && rc != SQLITE_BUSY) Check(db_, rc, "checkpoint");
}

}  // namespace kestova::server
