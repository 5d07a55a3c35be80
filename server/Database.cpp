#include "server/Database.h"

#include <sqlite3.h>

#include <iostream>
#include <system_error>

namespace kestova::server {

namespace {

constexpr std::int64_t kApplicationId = 0x4B455354;  // "KEST"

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

void Check(sqlite3* db, int rc, std::string_view what) {
    if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return;
    throw StorageError(std::string(what) + ": " + (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc)));
}

}  // namespace

Statement::Statement(sqlite3* db, std::string_view sql) : db_(db) {
    Check(db_, sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &statement_, nullptr),
          "prepare");
}

Statement::~Statement() {
    sqlite3_finalize(statement_);
}

bool Statement::Step() {
    const int rc = sqlite3_step(statement_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    if (rc == SQLITE_CONSTRAINT) throw StorageError(std::string("constraint: ") + sqlite3_errmsg(db_));
    Check(db_, rc, "step");
    return false;
}

std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(statement_, column);
    if (!text) return {};
    return std::string(reinterpret_cast<const char*>(text),
                       static_cast<std::size_t>(sqlite3_column_bytes(statement_, column)));
}

std::int64_t Statement::Int(int column) const {
    return sqlite3_column_int64(statement_, column);
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_, column) == SQLITE_NULL;
}

void Statement::BindOne(int index, std::string_view value) {
    Check(db_, sqlite3_bind_text(statement_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT),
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
        std::error_code ignored;
        std::filesystem::create_directories(file_.parent_path(), ignored);
    }
    if (OpenAndMigrate()) return;
    Close();
    std::filesystem::path aside = file_;
    aside += ".corrupt";
    std::error_code error;
    std::filesystem::rename(file_, aside, error);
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
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        const std::string message = db_ ? sqlite3_errmsg(db_) : "out of memory";
        Close();
        throw StorageError("cannot read " + file_.string() + ": " + message);
    }
    sqlite3_busy_timeout(db_, 5000);
    Execute("PRAGMA query_only=ON");
}

Database::~Database() {
    Close();
}

void Database::Close() {
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
}

bool Database::OpenAndMigrate() {
    if (sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
        if (!db_) throw StorageError("out of memory opening " + file_.string());
        const std::string message = sqlite3_errmsg(db_);
        if (!std::filesystem::is_regular_file(file_)) throw StorageError("cannot open " + file_.string() + ": " + message);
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
    if (tables > 0 && application != kApplicationId) return false;
    if (version > kSchemaVersion) {
        Close();
        throw NewerSchemaError(file_.string() + " holds back-end schema " + std::to_string(version) +
                               ", newer than this program's " + std::to_string(kSchemaVersion) +
                               "; use a newer kestova-backend or another --db");
    }
    try {
        Execute("PRAGMA journal_mode=WAL");
        Execute("PRAGMA synchronous=NORMAL");
        Execute("PRAGMA foreign_keys=ON");
        if (tables == 0) {
            Transaction create(*this);
            Execute(kSchema);
            Execute("PRAGMA application_id=" + std::to_string(kApplicationId));
            Execute("PRAGMA user_version=" + std::to_string(kSchemaVersion));
            create.Commit();
        }
        Statement check = Prepare("SELECT count(*) FROM players");
        check.Step();
    } catch (const StorageError&) {
        return false;
    }
    return true;
}

void Database::Execute(std::string_view sql) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        std::string text = message ? message : sqlite3_errstr(rc);
        sqlite3_free(message);
        throw StorageError(text);
    }
}

std::int64_t Database::Changes() const {
    return sqlite3_changes64(db_);
}

Database::Transaction::Transaction(Database& db) : db_(db) {
    db_.Execute("BEGIN IMMEDIATE");
}

Database::Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.Execute("ROLLBACK");
    } catch (const StorageError&) {
    }
}

void Database::Transaction::Commit() {
    db_.Execute("COMMIT");
    done_ = true;
}

}  // namespace kestova::server
