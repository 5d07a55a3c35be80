// The purchase report record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/CommonFields.h"
#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::Analytics {

// A purchase report; after field 106 its numbering continues at 200.
struct PurchasingV2Request final : RequestHeader {
    NullableString PlayerId;
    NullableString DeviceId;
    NullableString OrderId;
    NullableString Id;
    NullableString Content;
    NullableString Commoditys;
    NullableString EventId;
    NullableString Stage;
    NullableString State;
    NullableString Country;
    std::int32_t CoinsAfterBuy = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Analytics.PurchasingV2Request";

    // Self is deduced as const or plain, so one list serves both a visitor that reads the record
    // and one that fills it.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // visit is passed by name and not forwarded, since it is called again for the fields
        // below.
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "DeviceId", self.DeviceId);
        // The jump from 106 to 200 belongs to the layout; closing it up would give OrderId the
        // number 107 and shift the rest.
        visit(200, "OrderId", self.OrderId);
        visit(201, "Id", self.Id);
        visit(202, "Content", self.Content);
        visit(203, "Commoditys", self.Commoditys);
        visit(204, "EventId", self.EventId);
        visit(205, "Stage", self.Stage);
        visit(206, "State", self.State);
        visit(207, "Country", self.Country);
        visit(208, "CoinsAfterBuy", self.CoinsAfterBuy);
    }

    // Takes in the RequestHeader part too, so two reports of one order with different headers are
    // unequal.
    bool operator==(const PurchasingV2Request&) const = default;
};

}  // namespace Zandrell::ProtoData::Analytics
