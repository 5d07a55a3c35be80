// Player leaderboard records.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/CommonFields.h"
#include "protocol/FieldTypes.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::Leaderboard {

// One player in a leaderboard; listed in LeaderboardListResponse.TopPlayers and nested in
// LeaderboardRequest.
struct Rank final {
    // Plain integers start at 0, so an entry that was never filled in cannot be told from one
    // whose Position is really 0; the strings can, because they start as null.
    std::int32_t Position = 0;
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    NullableString AvatarId;
    std::int32_t Score = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.Rank";

    // Self is deduced, so this one list serves both a const record being read and a mutable record
    // being filled. A field left out of it never reaches the visitor.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Position", self.Position);
        visit(2, "PlayerId", self.PlayerId);
        visit(3, "PlayerName", self.PlayerName);
        visit(4, "SocialId", self.SocialId);
        visit(5, "SocialPlatform", self.SocialPlatform);
        visit(6, "AvatarId", self.AvatarId);
        visit(7, "Score", self.Score);
    }

    // Compares all seven fields; a null string and an empty string count as different.
    bool operator==(const Rank&) const = default;
};

// A leaderboard entry of LeaderboardTopResponse: the first six fields of Rank, then Stage in field 7. The
// record also has a read-only int32 property Score that is not on the wire and is always 0.
struct TopPlayer final {
    std::int32_t Position = 0;
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    NullableString AvatarId;
    // Takes the place that Score has in Rank, so code that handles both entry types cannot treat
    // their last field alike.
    std::int32_t Stage = 0;

    // Not on the wire; always 0.
    std::int32_t Score() const { return 0; }

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.TopPlayer";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // Numbers 1 to 6 carry the same names and types as in Rank. Number 7 is an int32 in both
        // records but means Stage here and Score there, so one type must not be used to read the
        // other.
        visit(1, "Position", self.Position);
        visit(2, "PlayerId", self.PlayerId);
        visit(3, "PlayerName", self.PlayerName);
        visit(4, "SocialId", self.SocialId);
        visit(5, "SocialPlatform", self.SocialPlatform);
        visit(6, "AvatarId", self.AvatarId);
        visit(7, "Stage", self.Stage);
    }

    bool operator==(const TopPlayer&) const = default;
};

// One row of a reward table: the reward for positions MinPosition to MaxPosition of a stage; listed in
// LeaderboardRewardResponse.RewardTable and ClubLeaderboardRewardResponse.RewardTable.
struct RewardItem final {
    // Rows of several stages can share one table, so a lookup has to match Stage as well as the
    // position range.
    std::int32_t Stage = 0;
    std::int32_t MinPosition = 0;
    std::int32_t MaxPosition = 0;
    std::int32_t ItemId = 0;
    std::int32_t Amount = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.RewardItem";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Stage", self.Stage);
        visit(2, "MinPosition", self.MinPosition);
        visit(3, "MaxPosition", self.MaxPosition);
        visit(4, "ItemId", self.ItemId);
        visit(5, "Amount", self.Amount);
    }

    bool operator==(const RewardItem&) const = default;
};

// Carries the player's id and, optionally, a whole leaderboard entry. The entry has a PlayerId of
// its own, and nothing here keeps the two ids equal.
struct LeaderboardRequest final : RequestHeader {
    NullableString PlayerId;
    // The type is written with its namespace because the member has the same name; a plain Rank
    // would change meaning inside this struct, which compilers may reject.
    Nullable<ProtoData::Leaderboard::Rank> Rank;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.LeaderboardRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "Rank", self.Rank);
    }

    bool operator==(const LeaderboardRequest&) const = default;
};

// The shortest of the leaderboard replies: the state and its countdown, with no rank id.
struct LeaderboardResponse final : ResponseFields {
    // Starts at 0, which is none of the listed states, so a fresh record does not claim to be in
    // one.
    std::int32_t State = 0;  // 1 Upload, 2 Settle, 3 Reward
    std::int32_t StateCountdown = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.LeaderboardResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(100, "State", self.State);
        visit(101, "StateCountdown", self.StateCountdown);
    }

    bool operator==(const LeaderboardResponse&) const = default;
};

// Also the reply of club command 205.
struct LeaderboardStateResponse final : ResponseFields {
    std::int32_t State = 0;  // 1 Upload, 2 Settle, 3 Reward
    std::int32_t StateCountdown = 0;
    // Kept in 64 bits, unlike StateCountdown beside it, so copying it into an int32 could lose the
    // upper part.
    std::int64_t Ticks = 0;
    NullableString RankId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.LeaderboardStateResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        // Numbers 100 and 101 match LeaderboardResponse, and this record then adds 102 and 103.
        // Keeping that shared start means both records agree on State and StateCountdown.
        visit(100, "State", self.State);
        visit(101, "StateCountdown", self.StateCountdown);
        visit(102, "Ticks", self.Ticks);
        visit(103, "RankId", self.RankId);
    }

    bool operator==(const LeaderboardStateResponse&) const = default;
};

// A stage's entries together with the two positions that go with upgrading and downgrading. Its
// entries are Rank records, so each one has a Score.
struct LeaderboardListResponse final : ResponseFields {
    std::int32_t State = 0;  // 1 Upload, 2 Settle, 3 Reward
    NullableString RankId;
    std::int32_t Stage = 0;
    // The list itself may be null, so check it before walking the entries. A null list and an
    // empty list also compare as unequal.
    Nullable<Shared::ProtoList<Rank>> TopPlayers;
    std::int32_t UpgradePosition = 0;
    std::int32_t DowngradePosition = 0;
    std::int32_t StateCountdown = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.LeaderboardListResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(100, "State", self.State);
        visit(101, "RankId", self.RankId);
        visit(102, "Stage", self.Stage);
        visit(103, "TopPlayers", self.TopPlayers);
        visit(104, "UpgradePosition", self.UpgradePosition);
        visit(105, "DowngradePosition", self.DowngradePosition);
        // StateCountdown is number 106 here, but 101 in LeaderboardStateResponse, 104 in
        // LeaderboardMeResponse and 103 in LeaderboardTopResponse. Take the number from the record
        // at hand, never from a sibling.
        visit(106, "StateCountdown", self.StateCountdown);
    }

    bool operator==(const LeaderboardListResponse&) const = default;
};

// Holds a single Position and no list of entries, so it carries no player id or name to go with
// that position.
struct LeaderboardMeResponse final : ResponseFields {
    std::int32_t State = 0;  // 1 Upload, 2 Settle, 3 Reward
    NullableString RankId;
    std::int32_t Stage = 0;
    std::int32_t Position = 0;
    std::int32_t StateCountdown = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.LeaderboardMeResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(100, "State", self.State);
        visit(101, "RankId", self.RankId);
        visit(102, "Stage", self.Stage);
        // Number 103 is an int32 here, while LeaderboardListResponse uses 103 for its list of
        // entries; only 100 to 102 agree between the two.
        visit(103, "Position", self.Position);
        visit(104, "StateCountdown", self.StateCountdown);
    }

    bool operator==(const LeaderboardMeResponse&) const = default;
};

// Unlike LeaderboardListResponse it has no Stage of its own; each entry carries one instead.
struct LeaderboardTopResponse final : ResponseFields {
    std::int32_t State = 0;  // 1 Upload, 2 Settle, 3 Reward
    NullableString RankId;
    // Holds TopPlayer entries, not the Rank entries that the field of the same name has in
    // LeaderboardListResponse. Calling Score on them gives 0.
    Nullable<Shared::ProtoList<TopPlayer>> TopPlayers;
    std::int32_t StateCountdown = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.LeaderboardTopResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(100, "State", self.State);
        visit(101, "RankId", self.RankId);
        visit(102, "TopPlayers", self.TopPlayers);
        visit(103, "StateCountdown", self.StateCountdown);
    }

    bool operator==(const LeaderboardTopResponse&) const = default;
};

// Keeps two sets of values apart: the Reward fields say which rank, stage and position the reward
// is for, and the Current fields give the present rank and stage. There is no current position.
struct LeaderboardRewardResponse final : ResponseFields {
    std::int32_t State = 0;  // 1 Upload, 2 Settle, 3 Reward
    NullableString RewardRankId;
    std::int32_t RewardStage = 0;
    std::int32_t RewardPosition = 0;
    NullableString CurrentRankId;
    std::int32_t CurrentStage = 0;
    std::int32_t StateCountdown = 0;
    // To find a reward, use RewardStage and RewardPosition against the rows, not CurrentStage. For
    // example, with RewardStage 2 and RewardPosition 5, a row with Stage 2, MinPosition 4 and
    // MaxPosition 10 fits.
    Nullable<Shared::ProtoList<RewardItem>> RewardTable;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Leaderboard.LeaderboardRewardResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(100, "State", self.State);
        visit(101, "RewardRankId", self.RewardRankId);
        visit(102, "RewardStage", self.RewardStage);
        visit(103, "RewardPosition", self.RewardPosition);
        visit(104, "CurrentRankId", self.CurrentRankId);
        visit(105, "CurrentStage", self.CurrentStage);
        visit(106, "StateCountdown", self.StateCountdown);
        // The last number in use; a new field needs 108 or higher so that the existing numbers
        // keep their meaning.
        visit(107, "RewardTable", self.RewardTable);
    }

    // Covers the table row by row as well as the common reply fields, so a different RequestId
    // alone makes two replies unequal.
    bool operator==(const LeaderboardRewardResponse&) const = default;
};

}  // namespace Zandrell::ProtoData::Leaderboard
