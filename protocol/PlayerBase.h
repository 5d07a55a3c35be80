// Player service records: registration, player queries and the saved-game upload, download, restore and sync.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/CommonFields.h"
#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::PlayerBase {

// One player as the player service knows it; nested in RegisterRequest and, repeated, in QueryInfoResponse.
// The game fills PlayerId, DeviceId and PlayerName when it registers, and reads PlayerName and Level of the
// records that come back from command 103. Field 9 does not exist.
struct PlayerInfo final {
    NullableString PlayerId;
    NullableString DeviceId;
    NullableString PlayerName;
    NullableString Avatar;
    NullableString SocialId;
    // a value of the enumeration SocialPlatform: 0 guest, 1 Facebook, 2 Google, 3 Twitter, 4 Apple, 5 Wechat
    std::int32_t SocialPlatform = 0;
    std::int32_t Coins = 0;  // coin count
    std::int32_t Money = 0;  // money count
    std::int32_t Level = 0;  // the player's level
    NullableString ClubId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.PlayerInfo";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "PlayerId", self.PlayerId);
        visit(2, "DeviceId", self.DeviceId);
        visit(3, "PlayerName", self.PlayerName);
        visit(4, "Avatar", self.Avatar);
        visit(5, "SocialId", self.SocialId);
        visit(6, "SocialPlatform", self.SocialPlatform);
        visit(7, "Coins", self.Coins);
        visit(8, "Money", self.Money);
        visit(10, "Level", self.Level);
        visit(11, "ClubId", self.ClubId);
    }

    bool operator==(const PlayerInfo&) const = default;
};

// Request of command 104; carries the new player.
struct RegisterRequest final : RequestHeader {
    Nullable<ProtoData::PlayerBase::PlayerInfo> PlayerInfo;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.RegisterRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerInfo", self.PlayerInfo);
    }

    bool operator==(const RegisterRequest&) const = default;
};

// Reply of command 104; the game reads PlayerIds.
struct QueryPlayerIdResponse final : ResponseFields {
    NullableArray<std::string> PlayerIds;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.QueryPlayerIdResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "PlayerIds", self.PlayerIds);
    }

    bool operator==(const QueryPlayerIdResponse&) const = default;
};

// Request of command 103: the player ids to look up (those of the command-104 reply).
struct QueryInfoRequest final : RequestHeader {
    NullableArray<std::string> PlayerIds;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.QueryInfoRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerIds", self.PlayerIds);
    }

    bool operator==(const QueryInfoRequest&) const = default;
};

// Reply of command 103.
struct QueryInfoResponse final : ResponseFields {
    NullableArray<PlayerInfo> PlayerInfos;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.QueryInfoResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "PlayerInfos", self.PlayerInfos);
    }

    bool operator==(const QueryInfoResponse&) const = default;
};

// Request of command 105, the upload of the saved game with a player summary.
struct UpdateGameDataRequest final : RequestHeader {
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    NullableString DeviceId;          // the device's unique identifier
    NullableString Data;              // the whole saved game as JSON text
    std::int32_t Level = 0;           // the player's level
    std::int32_t GameTime = 0;        // the saved value under the key "PlayLevelTime"
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString Avatar;
    std::int32_t Coins = 0;   // the player's coin count
    std::int32_t Money = 0;   // the player's money count
    NullableString ClubId;    // the player's club, when in one
    NullableString HashCode;  // the per-install identifier

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.UpdateGameDataRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "SocialId", self.SocialId);
        visit(106, "SocialPlatform", self.SocialPlatform);
        visit(107, "DeviceId", self.DeviceId);
        visit(108, "Data", self.Data);
        visit(109, "Level", self.Level);
        visit(110, "GameTime", self.GameTime);
        visit(111, "PlayerId", self.PlayerId);
        visit(112, "PlayerName", self.PlayerName);
        visit(113, "Avatar", self.Avatar);
        visit(114, "Coins", self.Coins);
        visit(115, "Money", self.Money);
        visit(116, "ClubId", self.ClubId);
        visit(117, "HashCode", self.HashCode);
    }

    bool operator==(const UpdateGameDataRequest&) const = default;
};

// Request of command 106, the download of the stored copy for a player.
struct DownloadGameDataRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString HashCode;  // the per-install identifier

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.DownloadGameDataRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "HashCode", self.HashCode);
    }

    bool operator==(const DownloadGameDataRequest&) const = default;
};

// Request of command 107, a stored copy by its id.
struct RestoreGameDataRequest final : RequestHeader {
    NullableString DataId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.RestoreGameDataRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "DataId", self.DataId);
    }

    bool operator==(const RestoreGameDataRequest&) const = default;
};

// A stored copy of the saved game, nested in DownloadGameDataResponse. The game reads Data only.
struct GameData final {
    NullableString HashCode;
    NullableString Data;  // the saved game as JSON text
    std::int64_t Ticks = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.GameData";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "HashCode", self.HashCode);
        visit(2, "Data", self.Data);
        visit(3, "Ticks", self.Ticks);
    }

    bool operator==(const GameData&) const = default;
};

// Reply of commands 106 and 107; the game reads Data.
struct DownloadGameDataResponse final : ResponseFields {
    Nullable<GameData> Data;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.DownloadGameDataResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Data", self.Data);
    }

    bool operator==(const DownloadGameDataResponse&) const = default;
};

// Request of command 108.
struct GetSyncCodeRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString Data;      // the whole saved game as JSON text
    NullableString HashCode;  // the per-install identifier

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.GetSyncCodeRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "Data", self.Data);
        visit(107, "HashCode", self.HashCode);
    }

    bool operator==(const GetSyncCodeRequest&) const = default;
};

// Reply of command 108; carries the code.
struct GetSyncCodeResponse final : ResponseFields {
    NullableString Code;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.GetSyncCodeResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Code", self.Code);
    }

    bool operator==(const GetSyncCodeResponse&) const = default;
};

// Request of commands 109 (by code) and 110 (by social id); SyncId is the code or the social id.
struct SyncRequest final : RequestHeader {
    NullableString SyncId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.SyncRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "SyncId", self.SyncId);
    }

    bool operator==(const SyncRequest&) const = default;
};

// Reply of commands 109 and 110; the game reads PlayerId.
struct SyncResponse final : ResponseFields {
    NullableString PlayerId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.SyncResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "PlayerId", self.PlayerId);
    }

    bool operator==(const SyncResponse&) const = default;
};

// Player fields; its coin, money and level fields are optional int32 values, written only when set.
struct UpdateInfoRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString Avatar;
    std::optional<std::int32_t> Coins;
    std::optional<std::int32_t> Money;
    NullableString DeviceId;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    std::optional<std::int32_t> Level;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.UpdateInfoRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "Avatar", self.Avatar);
        visit(108, "Coins", self.Coins);
        visit(109, "Money", self.Money);
        visit(110, "DeviceId", self.DeviceId);
        visit(111, "SocialId", self.SocialId);
        visit(112, "SocialPlatform", self.SocialPlatform);
        visit(113, "Level", self.Level);
    }

    bool operator==(const UpdateInfoRequest&) const = default;
};

// Look-up of player ids by social-network ids.
struct QueryPlayerIdRequest final : RequestHeader {
    NullableArray<std::string> FacebookIds;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.PlayerBase.QueryPlayerIdRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "FacebookIds", self.FacebookIds);
    }

    bool operator==(const QueryPlayerIdRequest&) const = default;
};

}  // namespace Zandrell::ProtoData::PlayerBase
