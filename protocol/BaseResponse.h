// The reply of every command that has no reply record of its own.
#pragma once

#include <string_view>

#include "protocol/CommonFields.h"

namespace Zandrell::ProtoData {

struct BaseResponse final : ResponseFields {
    static constexpr std::string_view FullName = "Zandrell.ProtoData.BaseResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
    }

    bool operator==(const BaseResponse&) const = default;
};

}  // namespace Zandrell::ProtoData
