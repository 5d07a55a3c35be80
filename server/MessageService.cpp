// Message service: operator notices to players, and players' reports to support.
#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"

#include "protocol/BaseResponse.h"
#include "protocol/Message.h"
#include "server/ServiceContext.h"

namespace kestova::server {

namespace {

namespace MS = Zandrell::ProtoData::Message;
using Zandrell::ProtoData::BaseResponse;

// Counted in bytes, not characters: Send compares it with Content->size(), so 16,384 bytes pass
// and 16,385 are refused.
constexpr std::size_t kMaxReport = 16 * 1024;
// Bound as the LIMIT of the queries in ListSent and ListReceived, so it counts rows read from the
// table, before ListReceived drops some for platform or version.
constexpr int kMaxListed = 200;

// Dotted versions compared number by number; "1.10" is above "1.9".
int CompareVersions(std::string_view a, std::string_view b) {
    // Runs until both texts are used up, so the shorter one counts as padded with zeros: "1.2"
    // against "1.2.0" compares 1 with 1, 2 with 2 and 0 with 0, and the two are equal.
    while (!a.empty() || !b.empty()) {
        auto take = [](std::string_view& text) {
            std::uint64_t value = 0;
            std::size_t i = 0;
            // Characters other than digits are passed over, so "2b" reads as 2. Once value has
            // reached 2^40 further digits are ignored, which keeps the multiplication by ten
            // inside 64 bits.
            for (; i < text.size() && text[i] != '.'; ++i)
                if (text[i] >= '0' && text[i] <= '9' && value < (1ull << 40)) value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
            // Moves the caller's view past the dot, or empties it after the last part; the outer
            // loop ends through this.
            text = i < text.size() ? text.substr(i + 1) : std::string_view{};
            return value;
        };
        const auto left = take(a);
        const auto right = take(b);
        if (left != right) return left < right ? -1 : 1;
    }
    return 0;
}

// The request's "LastTicks" text: absent reads as 0, anything but a decimal tick count is refused.
std::optional<std::int64_t> LastTicks(const std::optional<std::string>& text) {
    // Both lists select send_time above this value, so a first call without LastTicks starts from
    // the oldest row.
    if (!text || text->empty()) return 0;
    if (text->size() > 19) return std::nullopt;
    std::int64_t value = 0;
    for (char c : *text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

// Stores a player's report in the reports table. ListReceived reads the separate notices table, so
// nothing a player sends here can turn into a notice, which matters because notices can hand over
// tokens.
Answer Send(Exchange& ex) {
    return Respond<MS::SendRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        const std::int32_t code = ex.Authorize(request.PlayerId);
        if (code != ServerError::None) return code;
        // Players write only to support; notices come from the operator alone.
        if (request.ReceiverId.value_or("") != "Admin") return ServerError::NoPermission;
        if (!request.Content || request.Content->size() > kMaxReport || !IsValidUtf8(*request.Content))
            return ServerError::InvalidParameter;
        // The content has to be a JSON object, but the parsed form is dropped and the text is
        // stored exactly as sent.
        if (!engine::ParseBounded(engine::JsonKind::Configuration, *request.Content).is_object()) return ServerError::InvalidParameter;
        // PlayerName gives an empty name for an absent one and cuts a long one, so a missing
        // result here means the name is not valid UTF-8.
        auto name = PlayerName(request.PlayerName);
        if (!name || (request.Tag && (!IsValidUtf8(*request.Tag) || request.Tag->size() > 64)))
            return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            ex.db()
                .Prepare(
                    "INSERT INTO reports (message_id, player_id, player_name, receiver_id, tag, content, send_time) "
                    "VALUES (?1, ?2, ?3, 'Admin', ?4, ?5, ?6)")
                .Bind(ex.context.NewId(), *request.PlayerId, *name, request.Tag.value_or(""), *request.Content,
                      ex.Now())
                .Run();
            return ServerError::None;
        });
    });
}

// Lists the player's own reports. Sender and receiver are filled in here rather than read, since
// each row was selected by this player's id and Send stores 'Admin' as the receiver.
Answer ListSent(Exchange& ex) {
    return Respond<MS::ListMessageRequest, MS::ListMessageResponse>(ex, [&](auto& request, auto& reply) {
        const std::int32_t code = ex.Authorize(request.PlayerId);
        if (code != ServerError::None) return code;
        const auto since = LastTicks(request.LastTicks);
        if (!since) return ServerError::InvalidParameter;
        reply.Messages.emplace();
        // Starting from the caller's own value means an empty list gives that value back, so the
        // position is not lost.
        reply.LastTicks = *since;
        Statement rows = ex.db().Prepare(
            "SELECT message_id, player_name, tag, content, send_time FROM reports WHERE player_id = ?1 AND "
            "send_time > ?2 ORDER BY seq LIMIT ?3");
        rows.Bind(*request.PlayerId, *since, kMaxListed);
        while (rows.Step()) {
            MS::Message message;
            message.PartitionKey = *request.PlayerId;
            message.MessageId = rows.Text(0);
            message.RowKey = rows.Text(0);
            message.SenderId = *request.PlayerId;
            message.SenderName = rows.Text(1);
            message.ReceiverId = "Admin";
            message.ReceiverName = "Support";
            message.Tag = rows.Text(2);
            message.Content = rows.Text(3);
            message.SendTime = rows.Int(4);
            // The highest send time becomes the next starting point: from 100, rows at 150 and 170
            // give 170, and a call with 170 selects neither again.
            reply.LastTicks = std::max(reply.LastTicks, message.SendTime);
            reply.Messages->InternalData.push_back(std::move(message));
            // InternalNull runs parallel to InternalData, one flag for each message, so the two
            // must grow together.
            reply.Messages->InternalNull.push_back(false);
        }
        return ServerError::None;
    });
}

// Lists the unread, unexpired notices for this player and puts the tokens of the players they name
// into the reply. An empty receiver_id addresses a notice to everyone, and an expired_time of 0
// means it does not expire.
Answer ListReceived(Exchange& ex) {
    return Respond<MS::ListMessageRequest, MS::ListMessageResponse>(ex, [&](auto& request, auto& reply) {
        const std::int32_t code = ex.Authorize(request.PlayerId);
        if (code != ServerError::None) return code;
        const auto since = LastTicks(request.LastTicks);
        if (!since) return ServerError::InvalidParameter;
        reply.Messages.emplace();
        reply.LastTicks = *since;
        // An absent platform or version becomes empty text, which switches the matching filter
        // below off instead of hiding notices.
        const std::string platform = request.Platform.value_or("");
        const std::string version = request.AppVersion.value_or("");
        Statement rows = ex.db().Prepare(
            "SELECT n.message_id, n.receiver_id, n.tag, n.content, n.send_time, n.expired_time, n.platform, "
            "n.max_version FROM notices n WHERE (n.receiver_id = ?1 OR n.receiver_id = '') AND n.send_time > ?2 "
            "AND (n.expired_time = 0 OR n.expired_time > ?3) AND NOT EXISTS (SELECT 1 FROM notice_reads r "
            "WHERE r.player_id = ?1 AND r.message_id = n.message_id) ORDER BY n.send_time LIMIT ?4");
        rows.Bind(*request.PlayerId, *since, ex.Now(), kMaxListed);
        // Ids are gathered while the rows are read and turned into tokens after the loop.
        // Duplicates do no harm, as HandToken skips an id it has already queued.
        std::vector<std::string> offered;
        while (rows.Step()) {
            MS::Message message;
            message.PartitionKey = *request.PlayerId;
            message.MessageId = rows.Text(0);
            message.RowKey = rows.Text(0);
            message.SenderId = "Admin";
            message.SenderName = "Support";
            // A notice to everyone is shown as addressed to the player who asks.
            message.ReceiverId = rows.Text(1).empty() ? *request.PlayerId : rows.Text(1);
            message.Tag = rows.Text(2);
            message.Content = rows.Text(3);
            message.SendTime = rows.Int(4);
            message.ExpiredTime = rows.Int(5);
            message.Platform = rows.Text(6);
            message.MaxVersion = rows.Text(7);
            // A notice skipped by this filter or the next neither raises LastTicks nor adds an id
            // to offered.
            if (!message.Platform->empty() && !platform.empty() && *message.Platform != platform) continue;
            // MaxVersion is exclusive: with "1.10", a client at "1.9" compares as -1 and sees the
            // notice, while one at "1.10" compares as 0 and does not.
            if (!message.MaxVersion->empty() && !version.empty() && CompareVersions(version, *message.MaxVersion) >= 0)
                continue;
            // An operator notice that offers another player's saved game hands over that player's token.
            auto content = engine::ParseBounded(engine::JsonKind::Configuration, *message.Content);
            // The id can sit in two places: directly under "synchronizeId", or inside "code", a
            // string that is itself JSON text. A content of {"code":"{\"playerId\":\"p1\"}"}
            // offers p1.
            if (content.is_object()) {
                if (content.contains("synchronizeId") && content["synchronizeId"].is_string())
                    offered.push_back(content["synchronizeId"].get<std::string>());
                if (content.contains("code") && content["code"].is_string()) {
                    auto code = engine::ParseBounded(engine::JsonKind::Configuration, content["code"].get<std::string>());
                    if (code.is_object() && code.contains("playerId") && code["playerId"].is_string())
                        offered.push_back(code["playerId"].get<std::string>());
                }
            }
            // SendTime has to be read before the message is moved into the reply on the next line.
            reply.LastTicks = std::max(reply.LastTicks, message.SendTime);
            reply.Messages->InternalData.push_back(std::move(message));
            reply.Messages->InternalNull.push_back(false);
        }
        // The ids come out of free JSON text, so each is checked for form first; HandToken then
        // ignores one that no player has.
        for (const auto& id : offered)
            if (IsValidPlayerId(id)) ex.HandToken(id);
        return ServerError::None;
    });
}

// Records that the player has read a notice, which makes the NOT EXISTS part of ListReceived's
// query leave it out from then on.
Answer MarkRead(Exchange& ex) {
    return Respond<MS::ReadRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        const std::int32_t code = ex.Authorize(request.PlayerId);
        if (code != ServerError::None) return code;
        if (!request.MessageId || request.MessageId->empty()) return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            Statement notice = ex.db().Prepare(
                "SELECT 1 FROM notices WHERE message_id = ?1 AND (receiver_id = ?2 OR receiver_id = '')");
            notice.Bind(*request.MessageId, *request.PlayerId);
            // A notice addressed to another player gives the same NotFound as one that does not
            // exist.
            if (!notice.Step()) return ServerError::NotFound;
            // OR IGNORE lets a repeated read end in None as well when the row is already there.
            ex.db()
                .Prepare("INSERT OR IGNORE INTO notice_reads (player_id, message_id, read_time) VALUES (?1, ?2, ?3)")
                .Bind(*request.PlayerId, *request.MessageId, ex.Now())
                .Run();
            return ServerError::None;
        });
    });
}

}  // namespace

// Each command checks the player itself through Authorize, so a new one added here must do the
// same. An unknown number becomes a 404 answer, not a ServerError code.
Answer ServeMessage(Exchange& ex, int command) {
    switch (command) {
        case 501: return Send(ex);
        case 502: return ListSent(ex);
        case 503: return ListReceived(ex);
        case 504: return MarkRead(ex);
        default: return NoSuchCommand();
    }
}

}  // namespace kestova::server
