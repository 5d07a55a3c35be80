// Fields shared by every request (the header) and every reply (result, id, extra state).
#pragma once

#include <cstdint>

#include "protocol/FieldTypes.h"
#include "protocol/IResponse.h"

namespace Zandrell::ProtoData {

// The four header strings a request carries before its own fields.
struct RequestHeader {
    NullableString Platform;    // "Android" on Android devices
    NullableString Channel;     // "Official"
    NullableString AppVersion;  // the application's version string
    NullableString Group;       // "Normal"

    template <class Self, class Visit>
    static void HeaderFields(Self& self, Visit&& visit) {
        visit(101, "Platform", self.Platform);
        visit(102, "Channel", self.Channel);
        visit(103, "AppVersion", self.AppVersion);
        visit(104, "Group", self.Group);
    }

    bool operator==(const RequestHeader&) const = default;
};

// The three fields every reply declares; replies share them without deriving from BaseResponse.
struct ResponseFields : Interface::IResponse {
    std::int32_t ErrorCode = 0;  // a ServerError code; a reply without it reads as Unknown
    std::int32_t RequestId = 0;
    NullableString ExtraState;

    std::int32_t GetErrorCode() const override { return ErrorCode; }

    template <class Self, class Visit>
    static void ResponseCommonFields(Self& self, Visit&& visit) {
        visit(1, "ErrorCode", self.ErrorCode);
        visit(2, "RequestId", self.RequestId);
        visit(3, "ExtraState", self.ExtraState);
    }

    bool operator==(const ResponseFields&) const = default;
};

}  // namespace Zandrell::ProtoData
