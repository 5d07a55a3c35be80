// Player base: registration, queries, saved-game copies and their restore and sync.

#include "engine/core/JsonLimits.h"

#include "protocol/BaseResponse.h"
#include "protocol/PlayerBase.h"
#include "server/ServiceContext.h"

namespace kestova::server {

namespace {

namespace PB = Zandrell::ProtoData::PlayerBase;
using Zandrell::ProtoData::BaseResponse;

// One day at ten million ticks a second: 86,400 times 10,000,000. SyncCode adds it to Now() for a
// code's expiry, so both have to use the same unit.
constexpr std::int64_t kDayTicks = 864'000'000'000;
// Query runs one statement for each id, so this also bounds the database work of one request.
constexpr std::size_t kMaxQueriedIds = 100;

// A JSON object within the saved game's bounds; checked without building it, as it is stored as sent.
bool IsSavedGameText(std::string_view text) {
    // The bounds are checked before the full grammar scan. IsJson accepts any JSON value, so the
    // look at the first character is what limits it to objects: "[1]" passes IsJson but is refused
    // here.
    if (!engine::CheckJsonBounds(engine::JsonKind::SavedGame, text).ok()) return false;
    const auto first = text.find_first_not_of(" \t\r\n");
    return first != std::string_view::npos && text[first] == '{' && IsJson(text);
}

// Sets the name, device and avatar of a player. The row itself comes from Authorize, which creates
// an unknown player, so an UPDATE is enough here.
Answer Register(Exchange& ex) {
    return Respond<PB::RegisterRequest, PB::QueryPlayerIdResponse>(ex, [&](auto& request, auto& reply) {
        if (!request.PlayerInfo) return ServerError::InvalidParameter;
        const auto& info = *request.PlayerInfo;
        auto name = PlayerName(info.PlayerName);
        if (!name || (info.DeviceId && (!IsValidUtf8(*info.DeviceId) || info.DeviceId->size() > 128)))
            return ServerError::InvalidParameter;
        // Comes after the field checks, so a request with a bad name or device id creates no
        // player and uses up none of the address's allowance.
        const std::int32_t code = ex.Authorize(info.PlayerId);
        if (code != ServerError::None) return code;
        return InTransaction(ex.db(), [&] {
            ex.db()
                .Prepare("UPDATE players SET device_id = ?2, name = ?3, avatar = ?4 WHERE player_id = ?1")
                .Bind(*info.PlayerId, info.DeviceId.value_or(""), *name, Avatar(info.Avatar))
                .Run();
            reply.PlayerIds.emplace();
            reply.PlayerIds->push_back(*info.PlayerId);
            return ServerError::None;
        });
    });
}

// Looks players up for display. Authorize is not called, so a caller can ask about other players'
// ids, and a field added to this reply becomes visible to them too.
Answer Query(Exchange& ex) {
    return Respond<PB::QueryInfoRequest, PB::QueryInfoResponse>(ex, [&](auto& request, auto& reply) {
        // Filled before the first return, so a request without ids gets an empty list rather than
        // an absent one.
        reply.PlayerInfos.emplace();
        if (!request.PlayerIds) return ServerError::None;
        if (request.PlayerIds->size() > kMaxQueriedIds) return ServerError::InvalidParameter;
        for (const auto& id : *request.PlayerIds) {
            // Absent, malformed and unknown ids are skipped without an error. The reply can be
            // shorter than the request, and entries must be matched by PlayerId, not by position.
            if (!id || !IsValidPlayerId(*id)) continue;
            // The level is the highest of three tables: 5 in players, no member row and 8 in
            // copies gives 8. The coalesce calls are needed because SQLite's max with several
            // arguments gives NULL as soon as one of them is NULL.
            Statement row = ex.db().Prepare(
                "SELECT p.name, p.avatar, max(p.level, coalesce(m.level, 0), coalesce(c.level, 0)), "
                "coalesce(m.club_id, '') FROM players p LEFT JOIN members m ON m.player_id = p.player_id "
                "LEFT JOIN copies c ON c.player_id = p.player_id WHERE p.player_id = ?1");
            row.Bind(*id);
            if (!row.Step()) continue;
            PB::PlayerInfo info;
            info.PlayerId = *id;
            info.PlayerName = row.Text(0);
            info.Avatar = row.Text(1);
            info.Level = static_cast<std::int32_t>(row.Int(2));
            // ClubId stays unset for a player without a club, instead of being sent as empty text.
            if (!row.Text(3).empty()) info.ClubId = row.Text(3);
            reply.PlayerInfos->push_back(std::move(info));
        }
        return ServerError::None;
    });
}

// Checks the saved game and its fields, then queues the write that replaces the player's stored
// copy. Everything the write needs is worked out beforehand, since it runs without the request or
// the Exchange.
Answer Upload(Exchange& ex) {
    return Respond<PB::UpdateGameDataRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (!request.Data || !IsValidUtf8(*request.Data)) return ServerError::InvalidParameter;
        if (!IsSavedGameText(*request.Data)) return ServerError::InvalidParameter;
        auto name = PlayerName(request.PlayerName);
        if (!name) return ServerError::InvalidParameter;
        // These three are optional; one that is sent must be valid UTF-8 of at most 128 bytes.
        for (const auto* text : {&request.HashCode, &request.SocialId, &request.DeviceId})
            if (*text && (!IsValidUtf8(**text) || (*text)->size() > 128))
                return ServerError::InvalidParameter;
        const std::int32_t code = ex.Authorize(request.PlayerId);
        if (code != ServerError::None) return code;
        // Without proof ProvenSocialId is empty and cannot equal the id that was sent, so this is
        // false. The upload still goes through and the id is stored with the copy, but no binding
        // is made.
        const bool bindSocial =
            request.SocialId && !request.SocialId->empty() && ex.ProvenSocialId() == request.SocialId;
        // Read here because the request is moved into the write below.
        std::string avatar = Avatar(request.Avatar);
        // The write runs with its group, after this call has returned.
        return ex.Write([request = std::move(request), name = std::move(*name), avatar = std::move(avatar),
                         now = ex.Now(), bindSocial](Database& db) {
            // A player has one copy. A later upload replaces each of its fields, whatever the
            // level or coins of the earlier one.
            db.Prepare(
                  "INSERT INTO copies (player_id, data, hash_code, ticks, level, game_time, coins, money, "
                  "social_id) "
                  "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9) ON CONFLICT (player_id) DO UPDATE SET "
                  "data = excluded.data, hash_code = excluded.hash_code, ticks = excluded.ticks, "
                  "level = excluded.level, game_time = excluded.game_time, coins = excluded.coins, "
                  "money = excluded.money, social_id = excluded.social_id")
                .Bind(*request.PlayerId, *request.Data, request.HashCode.value_or(""), now, request.Level,
                      request.GameTime, request.Coins, request.Money, request.SocialId.value_or(""))
                .Run();
            db.Prepare("UPDATE players SET name = ?2, avatar = ?3, level = ?4 WHERE player_id = ?1")
                .Bind(*request.PlayerId, name, avatar, request.Level)
                .Run();
            // A social id binds only when the request proves that network user.
            if (bindSocial) {
                // Binding a social id again moves it to the player of this upload; command 110
                // then leads to that player.
                db.Prepare(
                      "INSERT INTO social_bindings (social_id, player_id) VALUES (?1, ?2) "
                      "ON CONFLICT (social_id) DO UPDATE SET player_id = excluded.player_id")
                    .Bind(*request.SocialId, *request.PlayerId)
                    .Run();
            }
            return ServerError::None;
        });
    });
}

// The stored copy of a player, as a reply record.
std::optional<PB::GameData> Copy(Exchange& ex, const std::string& playerId) {
    // The caller has to settle permission first; this reads the copy of whichever id it is given.
    Statement row = ex.db().Prepare("SELECT hash_code, data, ticks FROM copies WHERE player_id = ?1");
    row.Bind(playerId);
    if (!row.Step()) return std::nullopt;
    PB::GameData data;
    data.HashCode = row.Text(0);
    data.Data = row.Text(1);
    data.Ticks = row.Int(2);
    return data;
}

// Gives the player's stored copy unless the device already has it. With no copy, or with an equal
// hash, the code is still None and Data stays unset.
Answer Download(Exchange& ex) {
    return Respond<PB::DownloadGameDataRequest, PB::DownloadGameDataResponse>(
        ex, [&](auto& request, auto& reply) {
            const std::int32_t code = ex.Authorize(request.PlayerId);
            if (code != ServerError::None) return code;
            auto copy = Copy(ex, *request.PlayerId);
            // A device never gets its own upload back.
            if (copy && copy->HashCode != request.HashCode.value_or("")) reply.Data = std::move(copy);
            return ServerError::None;
        });
}

// Gives out the copy of the player named by DataId to a caller who presents that player's token.
// Such a token can have reached another device through ListReceived or Sync.
Answer Restore(Exchange& ex) {
    return Respond<PB::RestoreGameDataRequest, PB::DownloadGameDataResponse>(
        ex, [&](auto& request, auto& reply) {
            if (!request.DataId || !IsValidPlayerId(*request.DataId)) return ServerError::InvalidParameter;
            // Authorize does not fit here, as it would create a player for an unknown id; a
            // mistyped DataId has to end in NotFound.
            Statement known = ex.db().Prepare("SELECT token FROM players WHERE player_id = ?1");
            known.Bind(*request.DataId);
            if (!known.Step()) return ServerError::NotFound;
            const auto presented = ex.PresentedToken(*request.DataId);
            if (!presented || *presented != known.Text(0)) return ServerError::NoPermission;
            auto copy = Copy(ex, *request.DataId);
            if (!copy) return ServerError::NotFound;
            reply.Data = std::move(copy);
            return ServerError::None;
        });
}

// Makes a one-day code with which another device can take over this player through Sync.
Answer SyncCode(Exchange& ex) {
    return Respond<PB::GetSyncCodeRequest, PB::GetSyncCodeResponse>(ex, [&](auto& request, auto& reply) {
        const std::int32_t code = ex.Authorize(request.PlayerId);
        if (code != ServerError::None) return code;
        return InTransaction(ex.db(), [&] {
            // Clears expired codes of all players and the older code of this one, so asking again
            // makes the previous code useless.
            ex.db()
                .Prepare("DELETE FROM sync_codes WHERE expires <= ?1 OR player_id = ?2")
                .Bind(ex.Now(), *request.PlayerId)
                .Run();
            const std::string text = ex.context.NewId(10);
            ex.db()
                .Prepare("INSERT INTO sync_codes (code, player_id, expires) VALUES (?1, ?2, ?3)")
                .Bind(text, *request.PlayerId, ex.Now() + kDayTicks)
                .Run();
            reply.Code = text;
            return ServerError::None;
        });
    });
}

// 109 by a one-use code, 110 by the proven social id.
Answer Sync(Exchange& ex, bool bySocial) {
    return Respond<PB::SyncRequest, PB::SyncResponse>(ex, [&](auto& request, auto& reply) {
        // Both ways share this check: SyncId holds either the code or the social id.
        if (!request.SyncId || request.SyncId->empty() || request.SyncId->size() > 64)
            return ServerError::InvalidParameter;
        if (bySocial) {
            const auto proven = ex.ProvenSocialId();
            if (!proven || *proven != *request.SyncId) return ServerError::NoPermission;
            Statement bound = ex.db().Prepare("SELECT player_id FROM social_bindings WHERE social_id = ?1");
            bound.Bind(*request.SyncId);
            // A social id without a binding is no error: the reply carries an empty PlayerId and
            // no token is handed out.
            reply.PlayerId = bound.Step() ? bound.Text(0) : std::string();
            if (!reply.PlayerId->empty()) ex.HandToken(*reply.PlayerId);
            return ServerError::None;
        }
        // Lookup and delete belong in one transaction: apart, two requests could both find the
        // code before either removed it.
        return InTransaction(ex.db(), [&] {
            Statement found =
                ex.db().Prepare("SELECT player_id FROM sync_codes WHERE code = ?1 AND expires > ?2");
            found.Bind(*request.SyncId, ex.Now());
            // A used, expired or unknown code gives the same NoPermission. The test is expires
            // above now, matching SyncCode, which deletes codes at or below it.
            if (!found.Step()) return ServerError::NoPermission;
            reply.PlayerId = found.Text(0);
            ex.db().Prepare("DELETE FROM sync_codes WHERE code = ?1").Bind(*request.SyncId).Run();
            // The code stands in for the player's token, so the caller gets the token here without
            // having presented it.
            ex.HandToken(*reply.PlayerId);
            return ServerError::None;
        });
    });
}

}  // namespace

// Query and Restore do without Authorize, and Sync relies on the code or the proven social id. A
// new command needs its own check before it touches a player.
Answer ServePlayerBase(Exchange& ex, int command) {
    switch (command) {
        case 103:
            return Query(ex);
        case 104:
            return Register(ex);
        case 105:
            return Upload(ex);
        case 106:
            return Download(ex);
        case 107:
            return Restore(ex);
        case 108:
            return SyncCode(ex);
        case 109:
            return Sync(ex, false);
        case 110:
            return Sync(ex, true);
        default:
            return NoSuchCommand();
    }
}

}  // namespace kestova::server
