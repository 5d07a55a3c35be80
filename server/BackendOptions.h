// How the local back-end is set up: its files, its clock and what one address or player may add.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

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

}  // namespace kestova::server
