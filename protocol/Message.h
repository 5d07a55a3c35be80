// Message service records: sending, listing and marking the player's messages.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/CommonFields.h"
#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::Message {

// One message of the message service; listed in ListMessageResponse.Messages. The game also builds these
// records itself when it rebuilds its stored inbox rows.
struct Message final {
    NullableString PartitionKey;  // with MessageId, names the message in a ReadRequest
    NullableString MessageId;
    NullableString SenderId;
    NullableString SenderName;
    std::int64_t SendTime = 0;
    NullableString ReceiverId;
    NullableString ReceiverName;
    NullableString Content;  // the message body as text (for notices, a JSON object)
    NullableString Tag;
    bool Read = false;  // true once marked read
    std::int64_t ReadTime = 0;
    // expiry as 100-nanosecond ticks since 1 January of the year 1, UTC; 0 or negative: never expires
    std::int64_t ExpiredTime = 0;
    NullableString RowKey;
    NullableString Platform;    // the platform the message is meant for; empty: all
    NullableString MaxVersion;  // the message is meant for application versions below this one; empty: all

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Message.Message";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "PartitionKey", self.PartitionKey);
        visit(2, "MessageId", self.MessageId);
        visit(3, "SenderId", self.SenderId);
        visit(4, "SenderName", self.SenderName);
        visit(5, "SendTime", self.SendTime);
        visit(6, "ReceiverId", self.ReceiverId);
        visit(7, "ReceiverName", self.ReceiverName);
        visit(8, "Content", self.Content);
        visit(9, "Tag", self.Tag);
        visit(10, "Read", self.Read);
        visit(11, "ReadTime", self.ReadTime);
        visit(12, "ExpiredTime", self.ExpiredTime);
        visit(13, "RowKey", self.RowKey);
        visit(14, "Platform", self.Platform);
        visit(15, "MaxVersion", self.MaxVersion);
    }

    bool operator==(const Message&) const = default;
};

// Command 501: a message from the player.
struct SendRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString ReceiverId;
    NullableString ReceiverName;
    NullableString Content;
    NullableString Tag;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Message.SendRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "ReceiverId", self.ReceiverId);
        visit(108, "ReceiverName", self.ReceiverName);
        visit(109, "Content", self.Content);
        visit(110, "Tag", self.Tag);
    }

    bool operator==(const SendRequest&) const = default;
};

// Command 502 lists messages sent by the player, 503 messages received: LastTicks is text holding a decimal
// tick count ("0" when the game holds none); the game fills Tag for 502 only.
struct ListMessageRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString LastTicks;  // decimal text
    NullableString Tag;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Message.ListMessageRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "LastTicks", self.LastTicks);
        visit(107, "Tag", self.Tag);
    }

    bool operator==(const ListMessageRequest&) const = default;
};

// Reply of command 502 and 503: here LastTicks is an int64, not text.
struct ListMessageResponse final : ResponseFields {
    Nullable<Shared::ProtoList<Message>> Messages;
    std::int64_t LastTicks = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Message.ListMessageResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Messages", self.Messages);
        visit(102, "LastTicks", self.LastTicks);
    }

    bool operator==(const ListMessageResponse&) const = default;
};

// Command 504: marks one message read.
struct ReadRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PartitionKey;
    NullableString MessageId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Message.ReadRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PartitionKey", self.PartitionKey);
        visit(107, "MessageId", self.MessageId);
    }

    bool operator==(const ReadRequest&) const = default;
};

}  // namespace Zandrell::ProtoData::Message
