/*
 * Runs a real HTTP front on the local machine and decides for each request who answers it. The
 * handler records the request, then looks for a scripted reply, then the built-in time,
 * configuration and storage answers, then a body set with Serve, and last passes the call to the
 * real back-end. Test code and the handler meet in one State object behind a single mutex, so
 * settings can change while requests are running. The database lives in a folder of this
 * instance's own, which goes away with it.
 */
#include "tests/support/backend/BackendTestServer.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>

#include "protocol/BaseResponse.h"
#include "protocol/ProtoDataUtility.h"
#include "server/Backend.h"
#include "server/HttpFront.h"

namespace kestova::testing {

using Zandrell::ProtoData::ProtoDataUtility;
using Zandrell::ProtoData::Storage::TableWriteRequest;

// Held by shared_ptr so that the handler keeps it alive along with the server object. Every field
// below is read and written under `lock` once the front is running. The defaults are time zero, an
// empty JSON object as configuration, and storage that accepts writes.
struct BackendTestServer::State {
    mutable std::mutex lock;
    std::map<std::string, std::deque<Reply>> scripted;
    std::map<std::string, std::pair<int, std::string>> served;
    std::vector<Received> received;
    std::vector<TableWriteRequest> rows;
    std::int64_t ticks = 0;
    std::string gameConfig = "{}";
    std::int32_t storageCode = 1;
};

namespace {

// Writes the value as eight bytes, lowest first, whatever the byte order of the machine: 258
// becomes 02 01 and then six zero bytes. The cast to unsigned makes the shifts plain for negative
// values too.
std::string TicksBytes(std::int64_t ticks) {
    std::string bytes(8, '\0');
    auto value = static_cast<std::uint64_t>(ticks);
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xff);
    return bytes;
}

std::string Encoded(std::int32_t code) {
    Zandrell::ProtoData::BaseResponse reply;
    reply.ErrorCode = code;
    auto bytes = ProtoDataUtility::Serialize(reply);
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

BackendTestServer::BackendTestServer(std::filesystem::path bundles) : state_(std::make_shared<State>()) {
    // The process id separates test programs running at once, and the counter separates servers
    // within one program, so no two live servers share a database file. It is atomic because
    // servers may be made on several threads.
    static std::atomic<int> instances{0};
    folder_ = std::filesystem::temp_directory_path() /
              ("kestova-test-backend-" + std::to_string(::getpid()) + "-" + std::to_string(++instances));
    std::filesystem::create_directories(folder_);
    server::BackendOptions options;
    options.database = folder_ / "backend.db";
    if (const char* content = std::getenv("KESTOVA_CONTENT_DIR")) options.content = content;
    options.bundles = std::move(bundles);
    backend_ = std::make_unique<server::Backend>(std::move(options));

    // The back-end is captured as a raw pointer, so it has to outlive the front that holds this
    // handler; the destructor keeps that order.
    auto handle = [state = state_, backend = backend_.get()](const server::Call& call) {
        // Scripted replies sleep and every call is recorded once: all of them are served where waiting is
        // allowed.
        if (!call.mayWait) return server::Answer::OnWorker();
        Received in;
        in.method = call.method;
        in.path = call.path;
        in.headers = call.headers;
        in.requestId = call.requestId;
        in.hasArgs = call.hasArgs;
        in.args = call.args;
        // The reply is moved out of the queue under the lock but acted on after it is released.
        // Two requests at once on a path therefore take two different replies, and an emptied
        // queue falls through to the answers below.
        std::optional<Reply> scripted;
        {
            std::lock_guard guard(state->lock);
            state->received.push_back(in);
            auto it = state->scripted.find(call.path);
            if (it != state->scripted.end() && !it->second.empty()) {
                scripted = it->second.front();
                it->second.pop_front();
            }
        }
        server::Answer answer;
        if (scripted) {
            // Sleeping without the lock lets other requests and the test's own calls go on during
            // a slow reply.
            if (scripted->delay.count() > 0) std::this_thread::sleep_for(scripted->delay);
            if (scripted->kind == Reply::Kind::CloseConnection) {
                answer.dropConnection = true;
                return answer;
            }
            answer.status = scripted->status;
            answer.body = scripted->body;
            return answer;
        }
        {
            // These fixed paths are checked before `served`, so a body given to Serve for one of
            // them is never used; Script does override them.
            std::lock_guard guard(state->lock);
            if (call.path == "/container/synctime") {
                answer.body = TicksBytes(state->ticks);
                return answer;
            }
            if (call.path == "/container/gameconfig/101") {
                answer.body = state->gameConfig;
                answer.contentType = "application/json";
                return answer;
            }
            if (call.path == "/container/storage/101") {
                const std::vector<std::uint8_t> bytes(in.args.begin(), in.args.end());
                auto row =
                    ProtoDataUtility::Deserialize<TableWriteRequest>(std::span<const std::uint8_t>(bytes));
                // A body that can't be decoded answers code 0 and leaves the rows alone, whatever
                // storage code the test has set.
                if (!row) {
                    answer.body = Encoded(0);
                    return answer;
                }
                // A row is kept only when the answer is 1. With the code set to 5, say, the client
                // receives 5 and rows() stays as it was.
                if (state->storageCode == 1) state->rows.push_back(*row);
                answer.body = Encoded(state->storageCode);
                return answer;
            }
            if (auto it = state->served.find(call.path); it != state->served.end()) {
                answer.status = it->second.first;
                answer.body = it->second.second;
                return answer;
            }
        }
        // Everything else: the real services on this server's own database.
        return backend->Serve(call);
    };
    front_ = std::make_unique<server::HttpFront>(std::move(handle));
    port_ = front_->port();
}

BackendTestServer::~BackendTestServer() {
    // The front goes first because its handler calls the back-end through a raw pointer, and the
    // back-end goes before the folder that holds its database.
    front_.reset();
    backend_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

std::string BackendTestServer::Root() const {
    return "http://127.0.0.1:" + std::to_string(port_);
}
std::string BackendTestServer::Service(const std::string& service) const {
    return Root() + "/container/" + service;
}

void BackendTestServer::Script(const std::string& path, Reply reply) {
    std::lock_guard guard(state_->lock);
    // Replies on one path are used in the order they were scripted, one per request.
    state_->scripted[path].push_back(std::move(reply));
}

void BackendTestServer::Serve(const std::string& path, std::string body, int status) {
    std::lock_guard guard(state_->lock);
    // Unlike Script, this replaces the earlier answer for the path and is given to any number of
    // requests.
    state_->served[path] = {status, std::move(body)};
}

std::string BackendTestServer::AddNotice(const server::Notice& notice) {
    return backend_->AddNotice(notice);
}

void BackendTestServer::SetServerTicks(std::int64_t ticks) {
    std::lock_guard guard(state_->lock);
    state_->ticks = ticks;
}

void BackendTestServer::SetGameConfig(std::string json) {
    std::lock_guard guard(state_->lock);
    state_->gameConfig = std::move(json);
}

void BackendTestServer::SetStorageErrorCode(std::int32_t code) {
    std::lock_guard guard(state_->lock);
    state_->storageCode = code;
}

std::vector<BackendTestServer::Received> BackendTestServer::received() const {
    std::lock_guard guard(state_->lock);
    // Returns a copy made under the lock, so a test can walk through it while more requests
    // arrive.
    return state_->received;
}

std::vector<BackendTestServer::Received> BackendTestServer::ReceivedOn(const std::string& path) const {
    std::lock_guard guard(state_->lock);
    std::vector<Received> out;
    for (const auto& r : state_->received)
        if (r.path == path) out.push_back(r);
    return out;
}

std::vector<TableWriteRequest> BackendTestServer::rows() const {
    std::lock_guard guard(state_->lock);
    return state_->rows;
}

}  // namespace kestova::testing
