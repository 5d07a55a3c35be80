// The local back-end: time, game configuration, storage, player base, message and club services on one
// SQLite file, answering the calls its HTTP front decodes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/HttpFront.h"

namespace kestova::server {

// What one client address or one player may add in an hour; a request past it is refused with
// ServerError::TooManyRequests.
struct BackendLimits {
    int playersPerAddress = 30;
    int rowsPerAddress = 3000;
    int rowsPerPlayer = 1000;
};

struct BackendOptions {
    std::filesystem::path database;
    // The game's content folder: "bundles/config.assetbundle/server.json", "backend/notices.json" and
    // "simulated/social_users.json" are read from it. Empty: none of them.
    std::filesystem::path content;
    // The packed bundles the content update downloads, "<root>/<name>.assetbundle" with their manifest.
    // Empty: none.
    std::filesystem::path bundles;
    // Now as 100-nanosecond ticks since 0001-01-01 UTC; the system clock when empty.
    std::function<std::int64_t()> clock;
    BackendLimits limits;
};

// An operator notice, written by `kestova-backend notice`.
struct Notice {
    std::string receiverId;  // empty: everyone
    std::string tag;
    std::string content;     // a JSON object
    std::int64_t expiredTime = 0;  // ticks; 0: never
    std::string platform;
    std::string maxVersion;
};

struct Report {
    std::string messageId;
    std::string playerId;
    std::string playerName;
    std::string content;
    std::int64_t sendTime = 0;
};

class Backend {
public:
    explicit Backend(BackendOptions options);
    ~Backend();
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // Routes "/container/<service>[/<command>]", "/social/<id>/picture" and the bundle gateway's
    // "/gateway/..." and "/bundles/..."; anything else is HTTP 404.
    Answer Serve(const Call& call);

    // Operator side. AddNotice returns the new notice's id; it throws std::invalid_argument for bad input.
    std::string AddNotice(const Notice& notice);
    std::vector<Report> Reports();

    static std::int64_t SystemTicks();

    struct Context;

private:
    std::unique_ptr<Context> context_;
};

}  // namespace kestova::server
