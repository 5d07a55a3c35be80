/*
 * Answers calls by path: pictures and bundles from files, the time and game configuration from
 * memory, and the remaining services from SQLite. Construction reads the content folder and puts
 * welcome notices into a database that has neither notices nor players. A call that may not wait
 * gets OnWorker when it needs files or the shared connection, and is then expected again with
 * waiting allowed. Some player base commands first try a pooled read-only connection. The other
 * database services, the operator's notices and the reports share one connection, used under the
 * context's lock.
 */
#include "server/Backend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <random>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

#include "protocol/BaseResponse.h"
#include "protocol/Storage.h"
#include "server/BundleFiles.h"
#include "server/ServiceContext.h"

namespace kestova::server {

namespace {

// 1,048,576 bytes; a file of exactly this size is still read.
constexpr std::uintmax_t kMaxContentFile = 1u << 20;
// The Unix epoch in 100-nanosecond ticks counted from 1 January of the year 1, as .NET counts
// time.
constexpr std::int64_t kUnixEpochTicks = 621'355'968'000'000'000;

// Reads a small content file; a missing, oversized or unreadable one gives nothing, with a logged reason.
std::optional<std::string> ReadContentFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    // Checked before reading, so an oversized file is never loaded into memory.
    const auto size = std::filesystem::file_size(file, error);
    if (error || size > kMaxContentFile) {
        std::cerr << "kestova-backend: " << file.string() << " is too large or unreadable; ignored\n";
        return std::nullopt;
    }
    std::ifstream in(file, std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // A file that could not be opened has failbit set without eofbit, and ends here.
    if (!in.good() && !in.eof()) return std::nullopt;
    return text;
}

std::map<std::string, SocialUser> LoadSocialUsers(const std::filesystem::path& content) {
    std::map<std::string, SocialUser> users;
    if (content.empty()) return users;
    const auto file = content / "simulated" / "social_users.json";
    auto text = ReadContentFile(file);
    if (!text) return users;
    auto json = engine::ParseBounded(engine::JsonKind::Table, *text);
    if (!json.is_array()) {
        std::cerr << "kestova-backend: " << file.string() << " is not a JSON array; no simulated users\n";
        return users;
    }
    for (const auto& entry : json) {
        if (!entry.is_object()) continue;
        SocialUser user;
        user.id = entry.value("id", "");
        user.name = entry.value("name", "");
        user.token = entry.value("token", "");
        user.picture = entry.value("picture", "");
        // The loop below can only clear this flag, so one character that is not an ASCII digit
        // drops the entry.
        bool digits = !user.id.empty() && user.id.size() <= 32;
        for (char c : user.id) digits = digits && c >= '0' && c <= '9';
        if (!digits || user.token.empty()) {
            std::cerr << "kestova-backend: skipped a simulated user without a numeric id and a token\n";
            continue;
        }
        // When an id appears twice, the later entry replaces the earlier one.
        users[user.id] = user;
    }
    return users;
}

// The last level of the "level_<first>_<last>" bundles under the content folder.
int HighestShippedLevel(const std::filesystem::path& content) {
    int highest = 0;
    std::error_code error;
    if (content.empty()) return highest;
    // The error_code overloads report a missing folder through error instead of throwing, which
    // ends the loop at once and leaves the result at 0.
    for (auto it = std::filesystem::directory_iterator(content / "bundles", error);
         !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
        const std::string name = it->path().filename().string();
        if (!name.starts_with("level_")) continue;
        // Takes what follows the last underscore: "level_21_40" gives "40". A name with an
        // extension fails the digit test below and is passed over, and the limit of six digits
        // keeps stoi within the range of int.
        const std::string last = name.substr(name.rfind('_') + 1);
        if (last.empty() || last.size() > 6 || last.find_first_not_of("0123456789") != std::string::npos) continue;
        highest = std::max(highest, std::stoi(last));
    }
    if (highest == 0)
        std::cerr << "kestova-backend: no level bundles under " << content.string() << "; club scores are not capped\n";
    return highest;
}

// Lowest byte first, whatever the byte order of the host: 258, which is 0x0102, gives the bytes 02
// 01 followed by six zeros.
std::string TicksBytes(std::int64_t ticks) {
    std::string bytes(8, '\0');
    auto value = static_cast<std::uint64_t>(ticks);
    for (int i = 0; i < 8; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

Answer NotFound() {
    Answer answer;
    answer.status = 404;
    return answer;
}

// The path's command: digits after the service, or none.
std::optional<int> Command(std::string_view rest) {
    // Six digits at most keep the value below 1,000,000, so the sum cannot overflow. Leading zeros
    // are accepted: "0101" is command 101.
    if (rest.empty() || rest.size() > 6) return std::nullopt;
    int value = 0;
    for (char c : rest) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Checks the row's form first, then the token, then the hourly quotas by address and by player,
// and writes only when all of them pass. Only the table name is required; the keys and the payload
// may be unset.
Answer ServeStorage(Exchange& exchange) {
    using Zandrell::ProtoData::BaseResponse;
    using Zandrell::ProtoData::Storage::TableWriteRequest;
    return Respond<TableWriteRequest, BaseResponse>(exchange, [&](TableWriteRequest& row, BaseResponse&) {
        if (!row.TableName || row.TableName->empty() || row.TableName->size() > 128) return ServerError::InvalidParameter;
        for (const auto* text : {&row.TableName, &row.PartitionKey, &row.RowKey, &row.Payload})
            if (*text && !IsValidUtf8(**text)) return ServerError::InvalidParameter;
        // A row is written for the player whose token it shows.
        const auto holder = exchange.TokenHolder();
        if (!holder) return ServerError::NoPermission;
        auto& context = exchange.context;
        const auto& limits = context.options.limits;
        const std::string& peer = exchange.call.peer;
        if (!context.addressRows.Allows(peer, exchange.Now(), limits.rowsPerAddress)) {
            std::fprintf(stderr, "kestova-backend: %s wrote %d analytics rows this hour; refused\n", peer.c_str(),
                         limits.rowsPerAddress);
            return ServerError::TooManyRequests;
        }
        if (!context.playerRows.Allows(*holder, exchange.Now(), limits.rowsPerPlayer)) {
            std::fprintf(stderr, "kestova-backend: player %s wrote %d analytics rows this hour; refused\n",
                         holder->c_str(), limits.rowsPerPlayer);
            return ServerError::TooManyRequests;
        }
        return InTransaction(exchange.db(), [&] {
            // A second write with the same table and keys replaces the payload. Unset keys are
            // stored as empty text because SQLite treats NULLs as distinct in a unique index, so
            // rows with NULL keys would pile up instead of conflicting.
            exchange.db()
                .Prepare(
                    "INSERT INTO storage_rows (table_name, partition_key, row_key, payload) VALUES (?1, ?2, ?3, ?4) "
                    "ON CONFLICT (table_name, partition_key, row_key) DO UPDATE SET payload = excluded.payload")
                .Bind(*row.TableName, row.PartitionKey.value_or(""), row.RowKey.value_or(""), row.Payload)
                .Run();
            // Reached only after the insert has run, so a refused row or a throwing insert is not
            // charged to either quota.
            context.addressRows.Take(peer, exchange.Now());
            context.playerRows.Take(*holder, exchange.Now());
            return ServerError::None;
        });
    });
}

void AddWelcomeNotices(Backend& backend, const std::filesystem::path& content) {
    if (content.empty()) return;
    const auto file = content / "backend" / "notices.json";
    auto text = ReadContentFile(file);
    if (!text) return;
    auto json = engine::ParseBounded(engine::JsonKind::Table, *text);
    if (!json.is_array()) {
        std::cerr << "kestova-backend: " << file.string() << " is not a JSON array; no welcome notices\n";
        return;
    }
    for (const auto& entry : json) {
        if (!entry.is_object() || !entry.contains("content") || !entry["content"].is_object()) continue;
        // The file gives no receiver or expiry, so the defaults stand: a welcome notice goes to
        // everyone and never expires.
        Notice notice;
        notice.tag = entry.value("tag", "");
        notice.content = entry["content"].dump();
        notice.platform = entry.value("platform", "");
        notice.maxVersion = entry.value("maxVersion", "");
        // Caught for each entry, so one that AddNotice refuses does not keep the later ones out or
        // stop the start-up.
        try {
            backend.AddNotice(notice);
        } catch (const std::exception& error) {
            std::cerr << "kestova-backend: welcome notice skipped: " << error.what() << "\n";
        }
    }
}

}  // namespace

// The clock and the database are set up from the options member, not the moved-from parameter, so
// options must stay declared before both in ServiceContext. Content files that are absent do not
// stop construction; their defaults are used.
ServiceContext::ServiceContext(BackendOptions givenOptions)
    : options(std::move(givenOptions)),
      clock(options.clock ? options.clock : &Backend::SystemTicks),
      db(options.database) {
    if (!options.content.empty()) {
        const auto file = options.content / "bundles" / "config.assetbundle" / "server.json";
        auto text = ReadContentFile(file);
        if (text && !engine::ParseBounded(engine::JsonKind::Configuration, *text).is_discarded()) {
            // The parse only checks the text; clients get the file's own bytes, not a
            // re-serialized form.
            gameConfig = *text;
        } else {
            std::cerr << "kestova-backend: no readable " << file.string() << "; game configuration is {}\n";
        }
    }
    // Also covers the case of no content folder, so the configuration served is never empty.
    if (gameConfig.empty()) gameConfig = "{}";
    socialUsers = LoadSocialUsers(options.content);
    highestLevel = HighestShippedLevel(options.content);
}

std::string ServiceContext::NewId(std::size_t hexDigits) {
    static constexpr char digits[] = "0123456789abcdef";
    // The random device is one static object shared by all callers, and the standard gives no
    // protection for concurrent calls to it, so the whole id is drawn under the lock.
    std::lock_guard guard(randomLock);
    static std::random_device device;
    std::string id;
    // Each digit takes the low four bits of a fresh draw, so 32 digits carry 128 bits.
    for (std::size_t i = 0; i < hexDigits; ++i) id += digits[device() & 15u];
    return id;
}

std::int64_t Backend::SystemTicks() {
    const auto since = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // A microsecond is ten ticks: one second after the epoch adds 1,000,000 * 10 = 10,000,000.
    return kUnixEpochTicks + since.count() * 10;
}

// Welcome notices are added only when both tables are empty, so a restart does not add them again
// once a notice or a player exists. The inner scope ends both count statements before AddNotice
// writes on the same connection.
Backend::Backend(BackendOptions options) : context_(std::make_unique<ServiceContext>(std::move(options))) {
    bool fresh = false;
    {
        Statement seen = context_->db.Prepare("SELECT count(*) FROM notices");
        fresh = seen.Step() && seen.Int(0) == 0;
        Statement players = context_->db.Prepare("SELECT count(*) FROM players");
        fresh = fresh && players.Step() && players.Int(0) == 0;
    }
    if (fresh) AddWelcomeNotices(*this, context_->options.content);
}

// Defined here, where ServiceContext is complete; the header only declares it, and unique_ptr
// cannot delete an incomplete type.
Backend::~Backend() = default;

Answer Backend::Serve(const Call& call) {
    const std::string_view path = call.path;
    // Files, the writer's lock and registrations wait; the front calls again where waiting is allowed.
    const Answer onWorker = Answer::OnWorker();
    if (path.starts_with("/social/") && path.ends_with("/picture")) {
        if (!call.mayWait) return onWorker;
        // Both "/social/" and "/picture" are 8 characters long: "/social/123/picture" has 19, and
        // 19 - 16 leaves the 3 of "123". In "/social/picture" the two overlap and the count wraps,
        // so substr takes the rest, "picture", which matches no numeric id.
        const std::string id(path.substr(8, path.size() - 8 - 8));
        auto user = context_->socialUsers.find(id);
        if (user == context_->socialUsers.end() || user->second.picture.empty()) return NotFound();
        const std::filesystem::path picture = context_->options.content / "simulated" / user->second.picture;
        // Only a file name of the table, never a path out of the folder.
        if (std::filesystem::path(user->second.picture).filename() != user->second.picture) return NotFound();
        auto bytes = ReadContentFile(picture);
        if (!bytes) return NotFound();
        Answer answer;
        answer.body = std::move(*bytes);
        answer.contentType = picture.extension() == ".png" ? "image/png" : "image/jpeg";
        return answer;
    }
    constexpr std::string_view prefix = "/container/";
    // Every path outside "/container/" is left to the bundle lookup, which decides whether it
    // exists.
    if (!path.starts_with(prefix)) {
        if (!call.mayWait) return onWorker;
        auto bundle = ServeBundlePath(context_->options.bundles, path, call.Header("Host").value_or(""));
        if (!bundle) return NotFound();
        Answer answer;
        answer.body = std::move(bundle->body);
        answer.contentType = std::move(bundle->contentType);
        return answer;
    }
    std::string_view rest = path.substr(prefix.size());
    const auto slash = rest.find('/');
    // Without a slash the count is npos and the whole rest is the service name. Only synctime is
    // accepted in that form; the other services need a command number.
    const std::string_view service = rest.substr(0, slash);
    if (slash == std::string_view::npos) {
        if (service != "synctime") return NotFound();
        Answer answer;
        answer.body = TicksBytes(context_->Now());
        return answer;
    }
    const std::optional<int> command = Command(rest.substr(slash + 1));
    if (!command) return NotFound();
    const int number = *command;
    if (service == "gameconfig" && number == 101) {
        Answer answer;
        answer.body = context_->gameConfig;
        answer.contentType = "application/json";
        return answer;
    }

    // Saved-game queries, loads and saves read on a connection of their own, without the writer's lock;
    // saves then commit in groups. A load or a save reads one row, short enough for any thread.
    const bool oneRow = number == 105 || number == 106;
    if (service == "playerbase" && (number == 103 || oneRow)) {
        if (!call.mayWait && !oneRow) return onWorker;
        std::unique_ptr<Database> reader;
        {
            // This lock covers only the pool, not the query, so several calls can read at once,
            // each on its own connection. A new connection is opened when the pool is empty, so
            // the pool grows to the largest number of calls that ran together.
            std::lock_guard guard(context_->readersLock);
            if (!context_->readers.empty()) {
                reader = std::move(context_->readers.back());
                context_->readers.pop_back();
            }
        }
        if (!reader) reader = std::make_unique<Database>(context_->db.file(), Database::ReadOnly{});
        std::optional<Answer> answer;
        // NeedsWriter leaves the answer empty: the connection still returns to the pool, and the
        // call goes on to the locked path below, or back as OnWorker if it may not wait. Any other
        // exception leaves Serve, and the connection is closed instead of pooled.
        try {
            Exchange exchange{*context_, call, {}, reader.get()};
            answer = ServePlayerBase(exchange, number);
        } catch (const NeedsWriter&) {
        }
        {
            std::lock_guard guard(context_->readersLock);
            context_->readers.push_back(std::move(reader));
        }
        if (answer) return std::move(*answer);
    }
    if (!call.mayWait) return onWorker;

    // Held until the service has answered, so calls on the shared connection run one at a time.
    // Commands that fell through from the pooled read are served again from the start.
    std::lock_guard guard(context_->lock);

    Exchange exchange{*context_, call, {}};
    if (service == "storage" && number == 101) return ServeStorage(exchange);
    if (service == "playerbase") return ServePlayerBase(exchange, number);
    if (service == "message") return ServeMessage(exchange, number);
    if (service == "club") return ServeClub(exchange, number);
    return NotFound();
}

// All checks come before the lock and the transaction, so a refused notice leaves the database
// untouched. Content of exactly 16,384 bytes is still accepted.
std::string Backend::AddNotice(const Notice& notice) {
    auto content = engine::ParseBounded(engine::JsonKind::Configuration, notice.content);
    if (!content.is_object()) throw std::invalid_argument("the content must be a JSON object");
    if (notice.content.size() > 16 * 1024) throw std::invalid_argument("the content is over 16 KB");
    if (!notice.receiverId.empty() && !IsValidPlayerId(notice.receiverId))
        throw std::invalid_argument("the receiver is not a player id");
    for (const auto* text : {&notice.tag, &notice.platform, &notice.maxVersion})
        if (!IsValidUtf8(*text) || text->size() > 64) throw std::invalid_argument("a field is not short UTF-8 text");
    // The lock must cover both the query for the last time and the insert; otherwise two notices
    // could be given the same time.
    std::lock_guard guard(context_->lock);
    const std::string id = context_->NewId();
    Database& db = context_->db;
    Database::Transaction transaction(db);
    // Strictly increasing times: a client lists what is newer than the last time it saw.
    std::int64_t when = context_->Now();
    {
        Statement last = db.Prepare("SELECT max(send_time) FROM notices");
        // With a last time of 500 and a clock at 498, the notice gets 501. On an empty table max()
        // still returns one row, holding NULL, and the clock's time is kept.
        if (last.Step() && !last.IsNull(0)) when = std::max(when, last.Int(0) + 1);
    }
    db.Prepare(
          "INSERT INTO notices (message_id, receiver_id, tag, content, send_time, expired_time, platform, "
          "max_version) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
        .Bind(id, notice.receiverId, notice.tag, notice.content, when, notice.expiredTime, notice.platform,
              notice.maxVersion)
        .Run();
    transaction.Commit();
    return id;
}

// Copies every report, in the order of seq, while holding the lock, so service calls that need the
// shared connection wait until the list is complete.
std::vector<Report> Backend::Reports() {
    std::lock_guard guard(context_->lock);
    std::vector<Report> reports;
    Statement rows = context_->db.Prepare(
        "SELECT message_id, player_id, player_name, content, send_time FROM reports ORDER BY seq");
    while (rows.Step()) reports.push_back({rows.Text(0), rows.Text(1), rows.Text(2), rows.Text(3), rows.Int(4)});
    return reports;
}

}  // namespace kestova::server
