// The local back-end: time, game configuration, storage, player base, message and club services on one
// SQLite file, answering the calls its HTTP front decodes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "server/BackendOptions.h"
#include "server/HttpFront.h"

namespace kestova::server {

struct ServiceContext;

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

private:
    std::unique_ptr<ServiceContext> context_;
};

}  // namespace kestova::server
