// What the services share: the database, the clock, tokens, the simulated network and reply helpers.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "protocol/ProtoDataUtility.h"
#include "protocol/ServerError.h"
#include "server/BackendOptions.h"
#include "server/Database.h"
#include "server/GroupCommit.h"
#include "server/HttpFront.h"

namespace kestova::server {

using Zandrell::ProtoData::ServerError;

struct SocialUser {
    std::string id;
    std::string name;
    std::string token;
    std::string picture;  // a file under the content folder
};

// Counts per key in fixed windows of an hour of the back-end's clock.
class RateLimit {
public:
    // False once key's window holds limit already.
    bool Allows(const std::string& key, std::int64_t now, int limit);
    // Counts one for key.
    void Take(const std::string& key, std::int64_t now);

private:
    struct Window {
        std::int64_t start = 0;
        int count = 0;
    };
    Window& Current(const std::string& key, std::int64_t now);

    std::mutex lock_;
    std::map<std::string, Window> windows_;
};

// Players' tokens as read from the file. A token never changes once given, so a kept one is never stale;
// past a bound the table starts afresh, to stay within memory.
class TokenCache {
public:
    std::optional<std::string> Find(const std::string& playerId);
    void Keep(const std::string& playerId, const std::string& token);

private:
    static constexpr std::size_t kMaxPlayers = 100'000;
    std::mutex lock_;
    std::unordered_map<std::string, std::string> tokens_;
};

struct ServiceContext {
    explicit ServiceContext(BackendOptions options);

    std::int64_t Now() const { return clock(); }
    std::string NewId(std::size_t hexDigits = 32);

    BackendOptions options;
    std::function<std::int64_t()> clock;
    Database db;
    std::mutex lock;  // one writer at a time on the file
    GroupCommit commits{db, lock};
    // Connections for calls that only read, lent one to a call.
    std::mutex readersLock;
    std::vector<std::unique_ptr<Database>> readers;
    std::string gameConfig;
    std::map<std::string, SocialUser> socialUsers;
    std::mutex randomLock;
    TokenCache tokens;
    RateLimit newPlayers;   // by address
    RateLimit addressRows;  // analytics rows by address
    RateLimit playerRows;   // analytics rows by player
    int highestLevel = 0;   // the last level of the shipped level bundles; 0 when none were found
};

// One request in flight: the call, and the tokens its reply hands over in ExtraState.
// A reading call met something it must write (a new player); it is served again as a writer.
struct NeedsWriter {};

struct Exchange {
    ServiceContext& context;
    const Call& call;
    std::vector<std::pair<std::string, std::string>> handOut;
    Database* reader = nullptr;  // set: the call holds no lock and reads on this connection

    // A write handed to the group commit, answered once its group is on the disk (see Respond).
    std::optional<GroupCommit::Write> queued;

    Database& db() { return reader ? *reader : context.db; }
    // One state change: in the writer's own transaction, or grouped with the writes waiting beside it.
    // A grouped write may run after the call's body has returned: fn owns what it uses.
    template <class Fn>
    std::int32_t Write(Fn&& fn);
    std::int64_t Now() const { return context.Now(); }

    // The token the request shows for a player ("Kestova-Tokens: id=token;id=token").
    std::optional<std::string> PresentedToken(std::string_view playerId) const;
    // The simulated network user the request proves ("Kestova-Social: userId=token"), when its token matches.
    std::optional<std::string> ProvenSocialId() const;
    // Checks the own id and its token: 1, or the code to answer. An unseen id is registered here and its
    // new token handed over to this request only, in a transaction of its own; a known id needs its token.
    std::int32_t Authorize(const std::optional<std::string>& playerId);
    // The first known player whose token the request shows, for writes that name no player.
    std::optional<std::string> TokenHolder();
    // Hands over a known player's token in this reply.
    void HandToken(const std::string& playerId);
    std::string ExtraState() const;
};

// Text rules shared by the services.
bool IsValidPlayerId(std::string_view id);
bool IsValidUtf8(std::string_view text);
// One JSON value (RFC 8259) and nothing else but white space, checked without building it: strings, escapes
// and numbers as a strict parser takes them, numbers too large for a double refused. Bytes from 0x80 up
// inside strings are taken as they are (IsValidUtf8 checks them).
bool IsJson(std::string_view text);
std::size_t Utf8Length(std::string_view text);
std::string Utf8Cut(std::string_view text, std::size_t characters);
std::string Trim(std::string_view text);
// Names are cut to 32 characters; a name that is not UTF-8 is refused.
std::optional<std::string> PlayerName(const std::optional<std::string>& name);
// "Avatars/1.png" to "Avatars/17.png"; anything else is stored as "".
std::string Avatar(const std::optional<std::string>& avatar);
std::string AsciiLower(std::string_view text);

// The reply with its code, the request id and the handed tokens; a failed call's reply carries nothing else.
template <class Reply>
Answer Encoded(Reply reply, std::int32_t code, std::string_view requestId, const std::string& extraState) {
    if (code != ServerError::None) reply = Reply{};
    reply.ErrorCode = code;
    std::int32_t id = 0;
    for (char c : requestId) {
        if (c < '0' || c > '9' || id > 100'000'000) {
            id = 0;
            break;
        }
        id = id * 10 + (c - '0');
    }
    reply.RequestId = id;
    if (!extraState.empty()) reply.ExtraState = extraState;
    auto bytes = Zandrell::ProtoData::ProtoDataUtility::Serialize(reply);
    Answer answer;
    answer.body.assign(bytes.begin(), bytes.end());
    return answer;
}

// Decodes Request from the call, runs body (code = body(request, reply)) and encodes the reply with the
// code, the request id and the handed tokens. Storage errors answer 500; nothing is left half-written.
// A body that queued its write is answered when the write's group is on the disk.
template <class Request, class Reply, class Body>
Answer Respond(Exchange& exchange, Body&& body) {
    Reply reply{};
    std::int32_t code = ServerError::InvalidParameter;
    std::optional<Request> request;
    if (exchange.call.hasArgs) {
        std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(exchange.call.args.data()),
                                            exchange.call.args.size());
        request = Zandrell::ProtoData::ProtoDataUtility::Deserialize<Request>(bytes);
    }
    if (request) {
        try {
            code = body(*request, reply);
        } catch (const StorageError& error) {
            std::fprintf(stderr, "kestova-backend: %s: %s\n", exchange.call.path.c_str(), error.what());
            reply = Reply{};
            code = ServerError::InternalError;
        }
    }
    if (exchange.queued && code == ServerError::None) {
        // Encoded here, off the thread that syncs: it answers the whole group before its next sync.
        std::string extraState = exchange.ExtraState();
        Answer done = Encoded(std::move(reply), code, exchange.call.requestId, extraState);
        exchange.context.commits.Submit(
            std::move(*exchange.queued),
            [done = std::move(done), requestId = exchange.call.requestId, extraState = std::move(extraState),
             answer = exchange.call.answerLater](std::int32_t code) {
                answer(code == ServerError::None ? done : Encoded(Reply{}, code, requestId, extraState));
            });
        return Answer::Later();
    }
    return Encoded(std::move(reply), code, exchange.call.requestId, exchange.ExtraState());
}

// HTTP 404, for a command the service does not have.
Answer NoSuchCommand();

Answer ServePlayerBase(Exchange& exchange, int command);
Answer ServeMessage(Exchange& exchange, int command);
Answer ServeClub(Exchange& exchange, int command);

}  // namespace kestova::server

namespace kestova::server {

// One state change: committed when fn answers success, else rolled back.
template <class Fn>
std::int32_t InTransaction(Database& db, Fn&& fn) {
    Database::Transaction transaction(db);
    const std::int32_t code = fn();
    if (code == ServerError::None) transaction.Commit();
    return code;
}

template <class Fn>
std::int32_t Exchange::Write(Fn&& fn) {
    if (!reader) return InTransaction(context.db, [&] { return fn(context.db); });
    if (!call.answerLater) return context.commits.Run(std::forward<Fn>(fn));
    queued.emplace(std::forward<Fn>(fn));
    return ServerError::None;
}

}  // namespace kestova::server
