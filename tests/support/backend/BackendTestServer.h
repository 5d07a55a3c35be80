// A back-end for tests over real HTTP: scripted faults, settable time, configuration and storage, and the
// real services behind them.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "protocol/Storage.h"

namespace kestova::server {
class Backend;
class HttpFront;
struct Notice;
}  // namespace kestova::server

namespace kestova::testing {

class BackendTestServer {
public:
    // One scripted answer to the next request on a path.
    struct Reply {
        enum class Kind { Body, CloseConnection };
        Kind kind = Kind::Body;
        int status = 200;
        std::string body;
        std::chrono::milliseconds delay{0};

        static Reply Status(int status, std::string body = {}) {
            return {Kind::Body, status, std::move(body), {}};
        }
        static Reply Bytes(std::string body) { return {Kind::Body, 200, std::move(body), {}}; }
        static Reply Close() { return {Kind::CloseConnection, 0, {}, {}}; }
        static Reply Slow(std::chrono::milliseconds delay, std::string body = {}) {
            return {Kind::Body, 200, std::move(body), delay};
        }
    };

    // What arrived: the path, the method, "requestId" when sent, and the decoded "args" bytes.
    struct Received {
        std::string method;
        std::string path;
        std::string requestId;
        bool hasArgs = false;
        std::string args;
        std::map<std::string, std::string> headers;
    };

    // `bundles`: the packed bundles the real back-end serves to the content update ("/gateway/...").
    explicit BackendTestServer(std::filesystem::path bundles = {});
    ~BackendTestServer();
    BackendTestServer(const BackendTestServer&) = delete;
    BackendTestServer& operator=(const BackendTestServer&) = delete;

    int port() const { return port_; }
    std::string Root() const;
    // Root + "/container/" + service.
    std::string Service(const std::string& service) const;

    // Replies queued for a path ("/container/storage/101"); once used up the built-in answer returns.
    void Script(const std::string& path, Reply reply);
    // Any path not handled by the built-in services answers this body (a file, a gateway reply).
    // Unscripted, unserved calls to the player base, message and club services reach the real services
    // on a temporary database of this server's own.
    void Serve(const std::string& path, std::string body, int status = 200);

    void SetServerTicks(std::int64_t ticks);
    // An operator notice, as `kestova-backend notice` adds it; returns its id.
    std::string AddNotice(const server::Notice& notice);
    void SetGameConfig(std::string json);
    // ErrorCode answered to storage writes (1 accepts).
    void SetStorageErrorCode(std::int32_t code);

    std::vector<Received> received() const;
    std::vector<Received> ReceivedOn(const std::string& path) const;
    // Storage rows that were accepted.
    std::vector<Zandrell::ProtoData::Storage::TableWriteRequest> rows() const;

private:
    struct State;
    std::shared_ptr<State> state_;
    std::filesystem::path folder_;
    std::unique_ptr<server::Backend> backend_;
    std::unique_ptr<server::HttpFront> front_;
    int port_ = 0;
};

}  // namespace kestova::testing
