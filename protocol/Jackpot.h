// Jackpot records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/CommonFields.h"
#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::Jackpot {

// Request that identifies the player by nullable strings plus a plain SocialPlatform number. A
// null string stays distinct from an empty one, but a SocialPlatform of 0 looks the same whether
// it was set or left alone.
struct JackpotRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString DeviceId;
    NullableString AvatarId;
    NullableString Nickname;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Jackpot.JackpotRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // The header takes numbers 101 to 104, so the request's own fields must start at 105.
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "DeviceId", self.DeviceId);
        visit(107, "AvatarId", self.AvatarId);
        visit(108, "Nickname", self.Nickname);
        visit(109, "SocialId", self.SocialId);
        visit(110, "SocialPlatform", self.SocialPlatform);
    }

    bool operator==(const JackpotRequest&) const = default;
};

// Its own fields start at 100.
struct JackpotResponse final : ResponseFields {
    NullableString JackpotId;
    NullableString AvatarId;
    NullableString Nickname;
    NullableString SocialId;
    // Visited as number 104 here but as 110 in JackpotRequest; the fields the two records share
    // keep their names, not their numbers.
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    std::int64_t JackpotTime = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Jackpot.JackpotResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // Numbers 1 to 3 belong to the common reply fields, which leaves 100 and up free for this
        // record.
        ResponseCommonFields(self, visit);
        visit(100, "JackpotId", self.JackpotId);
        visit(101, "AvatarId", self.AvatarId);
        visit(102, "Nickname", self.Nickname);
        visit(103, "SocialId", self.SocialId);
        visit(104, "SocialPlatform", self.SocialPlatform);
        visit(105, "JackpotTime", self.JackpotTime);
    }

    // The comparison includes the ResponseFields base, so replies with equal jackpot data but
    // different RequestId values are unequal.
    bool operator==(const JackpotResponse&) const = default;
};

}  // namespace Zandrell::ProtoData::Jackpot
