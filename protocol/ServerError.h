// Result codes the back-end puts in every reply's ErrorCode.
#pragma once

#include <cstdint>

namespace Zandrell::ProtoData {

// Success is 1, not 0, so compare a code with None: a zero test would take Unknown for success,
// and a nonzero test would accept 404.
struct ServerError final {
    static constexpr std::int32_t Unknown = 0;
    static constexpr std::int32_t None = 1;  // the only success
    static constexpr std::int32_t NetworkError = 400;
    // Some numbers differ from their HTTP meaning: 403 is an unavailable server here and 503 a
    // missing permission, the reverse of HTTP. Do not pass HTTP statuses through as these codes.
    static constexpr std::int32_t ServerNotAvailable = 403;
    static constexpr std::int32_t NotFound = 404;
    static constexpr std::int32_t Timeout = 408;
    static constexpr std::int32_t TooManyRequests = 429;  // past a per-address or per-player limit
    static constexpr std::int32_t InternalError = 500;
    static constexpr std::int32_t NoPermission = 503;
    static constexpr std::int32_t InvalidParameter = 1001;
    static constexpr std::int32_t NotSupported = 1002;
    static constexpr std::int32_t Cheating = 9999;
    static constexpr std::int32_t ClubNotFound = 10001;
    static constexpr std::int32_t ClubIsFull = 10002;
    static constexpr std::int32_t AlreadyJoinedClub = 10003;
    static constexpr std::int32_t InvitationNotFound = 10004;
    static constexpr std::int32_t GiftNotFound = 10005;
    static constexpr std::int32_t NotInClub = 10006;
};

}  // namespace Zandrell::ProtoData
