// Club service records: clubs, members, invitations, chat, help asks, quests, gifts, club leaderboard.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "protocol/CommonFields.h"
#include "protocol/FieldTypes.h"
#include "protocol/Leaderboard.h"
#include "protocol/ProtoList.h"

namespace Zandrell::ProtoData::Club {

// One member of a club; nested in Club.Members, MyClubResponse.TemporaryMembers, ClubOperation, Invitation,
// Club.Message and the gift records. The game reads Rank, PlayerId, PlayerName, Avatar, SocialId,
// SocialPlatform, Level, Role and GiveHelperCount.
struct Member final {
    // The integers get a start value because a plain integer member would otherwise hold an
    // undefined value in a default-made record, and comparing two such records would mean nothing.
    std::int32_t Rank = 0;
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString Avatar;
    NullableString SocialId;
    // Held as a plain integer and not as an enum, so a number without a SocialPlatform name can
    // still be stored and passed on unchanged. Code that switches on it needs a default case.
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    std::int32_t Level = 0;
    std::int32_t Role = 0;  // a club role
    std::int64_t IdleTime = 0;
    std::int64_t JoinTime = 0;
    std::int32_t GiveHelperCount = 0;

    // The name belongs to the type and not to a record: it is static, takes no room in a Member,
    // is not passed to visit and plays no part in the comparison. It is a literal of its own, so
    // renaming the struct does not change it.
    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.Member";

    // Hands visit the number, the name and a reference to the member, one field after the other.
    // Self is deduced from the argument: a const Member gives const references, which suits a
    // writer, and a plain one gives references that a reader can fill. A member added above but
    // not listed here would be compared by the operator below yet stay unseen by a visitor.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // Member has no base with common fields, so its own numbers begin at 1. The records built
        // on RequestHeader begin at 105 instead.
        visit(1, "Rank", self.Rank);
        visit(2, "PlayerId", self.PlayerId);
        visit(3, "PlayerName", self.PlayerName);
        visit(4, "Avatar", self.Avatar);
        visit(5, "SocialId", self.SocialId);
        visit(6, "SocialPlatform", self.SocialPlatform);
        visit(7, "Level", self.Level);
        visit(8, "Role", self.Role);
        visit(9, "IdleTime", self.IdleTime);
        visit(10, "JoinTime", self.JoinTime);
        visit(11, "GiveHelperCount", self.GiveHelperCount);
    }

    // Compares member by member in the order of declaration. This is no test for the same player:
    // two records with one PlayerId but a different IdleTime are unequal. To find a member in a
    // list, compare PlayerId.
    bool operator==(const Member&) const = default;
};

// One club; nested in MyClubResponse and ClubInfoResponse, in the lists of RanksResponse,
// RecommendClubResponse and SearchClubResponse. The game also builds Club records itself for the create and
// modify dialogs.
struct Club final {
    std::int32_t Rank = 0;
    NullableString ClubId;
    NullableString ClubName;
    NullableString ClubIcon;
    NullableString ClubDescription;
    bool Private = false;       // true when a join request waits for approval
    std::int32_t MinLevel = 0;  // lowest player level that may join
    std::int64_t TotalLevel = 0;
    // A number of its own beside the Members list. Nothing in this record keeps the two in step,
    // so code that changes Members must see to the count itself, and a record without Members can
    // still tell how many there are.
    std::int32_t MemberCount = 0;
    std::int32_t MemberLimit = 0;
    Nullable<Shared::ProtoList<Member>> Members;  // the members

    // The repeated word is right: the third part is the namespace and the fourth the struct.
    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.Club";

    // A visitor for this record has to accept five kinds of member: nullable strings, bool, 32-bit
    // and 64-bit integers, and a nullable list of Member. If one of them is not accepted, the
    // build fails where Fields is called with that visitor.
    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Rank", self.Rank);
        visit(2, "ClubId", self.ClubId);
        visit(3, "ClubName", self.ClubName);
        visit(4, "ClubIcon", self.ClubIcon);
        visit(5, "ClubDescription", self.ClubDescription);
        visit(6, "Private", self.Private);
        visit(7, "MinLevel", self.MinLevel);
        visit(8, "TotalLevel", self.TotalLevel);
        visit(9, "MemberCount", self.MemberCount);
        visit(10, "MemberLimit", self.MemberLimit);
        // The list is handed over as one field. Going into its elements, and from there into
        // Member::Fields, is the visitor's work.
        visit(11, "Members", self.Members);
    }

    // Includes the Members list, so Nullable and ProtoList need an equality of their own. If a
    // member type had none, this operator would be deleted, and the error would show up only where
    // two clubs are compared.
    bool operator==(const Club&) const = default;
};

// One invitation, listed in ClubInvitation.Invitations.
struct Invitation final {
    // The inviting member comes as a whole record, whereas AcceptRequest sends back just an id in
    // InviterId. It is nullable, so test it before reading the PlayerId.
    Nullable<Member> Inviter;
    std::int64_t InviteTime = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.Invitation";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Inviter", self.Inviter);
        visit(2, "InviteTime", self.InviteTime);
    }

    bool operator==(const Invitation&) const = default;
};

// The invitations of one club to the player; listed in MyClubResponse.Invitations.
struct ClubInvitation final {
    NullableString ClubId;
    NullableString ClubIcon;
    NullableString ClubName;
    // The same name is used on two levels. MyClubResponse.Invitations lists clubs, one
    // ClubInvitation for each, and this inner list holds the single invitations of that club, each
    // with its inviter and time. Going through all of them takes two nested loops, with a null
    // test on both lists.
    Nullable<Shared::ProtoList<Invitation>> Invitations;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubInvitation";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "ClubId", self.ClubId);
        // The icon is 2 and the name 3 here, while in Club the name is 3 and the icon 4. Numbers
        // hold for one record only and must not be copied from another.
        visit(2, "ClubIcon", self.ClubIcon);
        visit(3, "ClubName", self.ClubName);
        visit(4, "Invitations", self.Invitations);
    }

    bool operator==(const ClubInvitation&) const = default;
};

// Something done to the player by a club officer, listed in MyClubResponse.ClubOperationsToMe; the game
// marks one as read with command 421.
struct ClubOperation final {
    NullableString ClubId;
    NullableString ClubIcon;
    NullableString ClubName;
    // Names this one entry. ReadOperationRequest sends it back in a field of the same name to mark
    // the entry as read.
    NullableString OperationId;
    // 1 the target was made chairman, 2 the target was removed from the club, 3 a join request was approved,
    // 4 a join request was rejected
    std::int32_t Operation = 0;
    std::int64_t OperateTime = 0;
    // Operator and Target are both whole Member records. When Operation is 2, for example, Target
    // is the member who was removed and Operator the one who removed them. Either can be null, so
    // a text that names them needs a fallback.
    Nullable<Member> Operator;  // who did it
    Nullable<Member> Target;    // to whom

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubOperation";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "ClubId", self.ClubId);
        visit(2, "ClubIcon", self.ClubIcon);
        visit(3, "ClubName", self.ClubName);
        visit(4, "OperationId", self.OperationId);
        visit(5, "Operation", self.Operation);
        visit(6, "OperateTime", self.OperateTime);
        visit(7, "Operator", self.Operator);
        visit(8, "Target", self.Target);
    }

    bool operator==(const ClubOperation&) const = default;
};

// Command 401: a new club and its founder.
struct CreateRequest final : RequestHeader {
    // The record has two parts: the settings of the club, fields 105 to 109, and then the
    // founder's own data, fields 110 to 115. The founder is spelled out field by field and not
    // nested as a Member.
    NullableString ClubName;
    NullableString ClubIcon;
    NullableString ClubDescription;
    bool Private = false;  // true when join requests wait for approval
    std::int32_t MinLevel = 0;
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString Avatar;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    std::int32_t Level = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.CreateRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // The header's fields go first and take 101 to 104, which is why the record's own start at
        // 105. visit is passed as a named object and not forwarded, because the lines below call
        // it again and must not find it moved from.
        HeaderFields(self, visit);
        visit(105, "ClubName", self.ClubName);
        visit(106, "ClubIcon", self.ClubIcon);
        visit(107, "ClubDescription", self.ClubDescription);
        visit(108, "Private", self.Private);
        visit(109, "MinLevel", self.MinLevel);
        visit(110, "PlayerId", self.PlayerId);
        visit(111, "PlayerName", self.PlayerName);
        visit(112, "Avatar", self.Avatar);
        visit(113, "SocialId", self.SocialId);
        visit(114, "SocialPlatform", self.SocialPlatform);
        visit(115, "Level", self.Level);
    }

    // The defaulted operator compares the RequestHeader part before the members here. Two requests
    // for the same club are therefore unequal when their headers differ.
    bool operator==(const CreateRequest&) const = default;
};

// Reply of command 401: the new club's id; the game only tests ErrorCode.
struct CreateResponse final : ResponseFields {
    // ErrorCode is not declared here; it comes with the ResponseFields base. Test it before
    // relying on ClubId, which is null in a record that was never filled.
    NullableString ClubId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.CreateResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // Replies have their own set of common fields, visited by a different helper than the
        // requests use. Calling HeaderFields here would not fit the ResponseFields base.
        ResponseCommonFields(self, visit);
        visit(101, "ClubId", self.ClubId);
    }

    bool operator==(const CreateResponse&) const = default;
};

// Command 402: the settings a chairman may change.
struct ModifyRequest final : RequestHeader {
    // No club id and no club name are sent. The request names just the player, and it has no field
    // through which a club could be renamed.
    NullableString PlayerId;
    NullableString ClubIcon;
    NullableString ClubDescription;
    // Unlike the nullable strings, Private and MinLevel have no unset state. False and 0 are
    // ordinary values, so a caller cannot use them to say that a setting should stay as it is.
    bool Private = false;
    std::int32_t MinLevel = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ModifyRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        // 105 is PlayerId here but ClubName in CreateRequest, while 106 to 109 mean the same in
        // both. The likeness ends at the first field, so the two lists cannot be swapped.
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubIcon", self.ClubIcon);
        visit(107, "ClubDescription", self.ClubDescription);
        visit(108, "Private", self.Private);
        visit(109, "MinLevel", self.MinLevel);
    }

    bool operator==(const ModifyRequest&) const = default;
};

// Command 403: a role for another member.
struct AssignRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString TargetId;
    // The start value 0 is none of the club roles 1, 2 and 3 that Message.Template speaks of, so
    // set the role before the request is sent.
    std::int32_t Role = 0;  // a club role

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.AssignRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "TargetId", self.TargetId);
        visit(107, "Role", self.Role);
    }

    bool operator==(const AssignRequest&) const = default;
};

// Command 404.
struct InviteRequest final : RequestHeader {
    NullableString PlayerId;
    // The same two ids under the same numbers as in AssignRequest, without a role. Neither request
    // names the club.
    NullableString TargetId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.InviteRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "TargetId", self.TargetId);
    }

    bool operator==(const InviteRequest&) const = default;
};

// Command 405: a request to join a club.
struct RequestRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    // From here on the request carries what a Member shows of a player: name, avatar, social id,
    // platform and level. These are fields 107 to 111 here and 3 to 7 in Member, in the same
    // order, so filling one from the other is a plain copy of five members.
    NullableString PlayerName;
    NullableString Avatar;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    std::int32_t Level = 0;

    // The doubled word is the type's real name: a request of the kind "request to join". The text
    // must keep both words.
    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.RequestRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
        visit(107, "PlayerName", self.PlayerName);
        visit(108, "Avatar", self.Avatar);
        visit(109, "SocialId", self.SocialId);
        visit(110, "SocialPlatform", self.SocialPlatform);
        visit(111, "Level", self.Level);
    }

    bool operator==(const RequestRequest&) const = default;
};

// Reply of command 405 and 406: the role the player got; the game tests ErrorCode.
struct RequestResponse final : ResponseFields {
    // A plain integer that starts at 0. A reply with an error can leave it there, so look at
    // ErrorCode first and read the role afterwards.
    std::int32_t Role = 0;  // a club role

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.RequestResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Role", self.Role);
    }

    bool operator==(const RequestResponse&) const = default;
};

// Command 406 accepts an invitation, 407 rejects it; the same record for both.
struct AcceptRequest final : RequestHeader {
    // Nothing in the record says whether the invitation is accepted or rejected; the command
    // number alone decides. The same content sent under 407 instead of 406 has the opposite
    // effect. ApproveRequest works differently and carries a flag.
    NullableString PlayerId;
    NullableString InviterId;  // the member who invited
    NullableString ClubId;
    NullableString PlayerName;
    NullableString Avatar;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    std::int32_t Level = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.AcceptRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        // InviterId sits between PlayerId and ClubId and moves the rest up by one against
        // RequestRequest: ClubId is 107 instead of 106, and Level 112 instead of 111.
        visit(106, "InviterId", self.InviterId);
        visit(107, "ClubId", self.ClubId);
        visit(108, "PlayerName", self.PlayerName);
        visit(109, "Avatar", self.Avatar);
        visit(110, "SocialId", self.SocialId);
        visit(111, "SocialPlatform", self.SocialPlatform);
        visit(112, "Level", self.Level);
    }

    bool operator==(const AcceptRequest&) const = default;
};

// Command 408: a chairman removes a member.
struct RemoveRequest final : RequestHeader {
    NullableString PlayerId;
    // The member to be removed. PlayerId is the chairman who sends the request, so mixing up the
    // two names the wrong person; both are strings and the compiler cannot tell them apart.
    NullableString TargetId;
    NullableString ClubId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.RemoveRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "TargetId", self.TargetId);
        // The club comes last here, after the target. In LeaveRequest the club is 106 and the
        // third id is 107, so the two records differ although both hold three strings.
        visit(107, "ClubId", self.ClubId);
    }

    bool operator==(const RemoveRequest&) const = default;
};

// Command 409: the game leaves SuccessorId null.
struct LeaveRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    NullableString SuccessorId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.LeaveRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
        // Visited even though the game leaves it null. What becomes of a null string is up to the
        // visitor; the field keeps its number either way.
        visit(107, "SuccessorId", self.SuccessorId);
    }

    bool operator==(const LeaveRequest&) const = default;
};

// Command 427: the chairman hands the club to SuccessorId; the same fields as LeaveRequest.
struct TransferRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    // Here the successor is the point of the request and has to be filled, unlike in LeaveRequest.
    NullableString SuccessorId;

    // Apart from the command number, this name and the type are what separate the record from
    // LeaveRequest. The two structs are unrelated for the compiler, so one cannot be passed or
    // compared where the other is wanted.
    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.TransferRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
        visit(107, "SuccessorId", self.SuccessorId);
    }

    bool operator==(const TransferRequest&) const = default;
};

// Command 410: one page of the club ranking.
struct RanksRequest final : RequestHeader {
    NullableString PlayerId;
    // The request chooses a page but not its length; the length comes back in
    // RanksResponse.PageSize.
    std::int32_t Page = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.RanksRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "Page", self.Page);
    }

    bool operator==(const RanksRequest&) const = default;
};

// Reply of command 410: the game reads Clubs.
struct RanksResponse final : ResponseFields {
    std::int32_t Page = 0;
    // Comes from the service, as the request has no such field. The number of records in Clubs is
    // a separate thing: nothing here makes a last, shorter page agree with PageSize.
    std::int32_t PageSize = 0;
    Nullable<Shared::ProtoList<Club>> Clubs;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.RanksResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Page", self.Page);
        visit(102, "PageSize", self.PageSize);
        // Clubs is 103 in this reply because the two page numbers stand before it. In the replies
        // that recommend or search for clubs the same list is 101.
        visit(103, "Clubs", self.Clubs);
    }

    bool operator==(const RanksResponse&) const = default;
};

// Command 411: the player's own club state.
struct MyClubRequest final : RequestHeader {
    // The request names the player and no club. Which club it is, if there is one, is the first
    // thing to learn from the reply.
    NullableString PlayerId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.MyClubRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
    }

    bool operator==(const MyClubRequest&) const = default;
};

// Reply of command 411: the player's club (null when in none), the clubs' invitations to the player, the
// members waiting for approval and the operations done to the player. The game does not read State.
struct MyClubResponse final : ResponseFields {
    // Although the game does not read it, it stays in the record and in the field list, so a
    // visitor still meets number 101 and the fields after it keep theirs.
    std::int32_t State = 0;
    // The type is written with its namespaces because the member has the same name as the struct.
    // Inside this class plain Club means the member, and a class may not use a name first for a
    // type and then for a member of its own.
    Nullable<ProtoData::Club::Club> Club;
    // A nullable list has two ways of holding nothing: it can be null, or it can be there without
    // elements. Code that counts or loops must treat both as no invitations.
    Nullable<Shared::ProtoList<ClubInvitation>> Invitations;
    // The elements are ordinary Member records, though these players are not in the club yet.
    // ApproveRequest.TargetId takes the PlayerId of one of them.
    Nullable<Shared::ProtoList<Member>> TemporaryMembers;  // players waiting to be approved
    Nullable<Shared::ProtoList<ClubOperation>> ClubOperationsToMe;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.MyClubResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "State", self.State);
        visit(102, "Club", self.Club);
        visit(103, "Invitations", self.Invitations);
        visit(104, "TemporaryMembers", self.TemporaryMembers);
        visit(105, "ClubOperationsToMe", self.ClubOperationsToMe);
    }

    bool operator==(const MyClubResponse&) const = default;
};

// Command 412: one club by id.
struct ClubInfoRequest final : RequestHeader {
    NullableString PlayerId;
    // The club asked for, which need not be the one the player belongs to; the player is named
    // separately in PlayerId.
    NullableString ClubId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubInfoRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
    }

    bool operator==(const ClubInfoRequest&) const = default;
};

// Reply of command 412.
struct ClubInfoResponse final : ResponseFields {
    // Written out in full for the same reason as in MyClubResponse: the member hides the struct's
    // name. It is nullable, so test it before reading the club even when the reply reports no
    // error.
    Nullable<ProtoData::Club::Club> Club;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubInfoResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Club", self.Club);
    }

    bool operator==(const ClubInfoResponse&) const = default;
};

// Command 419: a chairman approves (true) or rejects (false) a member waiting for approval.
struct ApproveRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString TargetId;
    // False means reject, and false is also the start value. A request in which the flag was
    // forgotten therefore turns the player down.
    bool Approve = false;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ApproveRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "TargetId", self.TargetId);
        visit(107, "Approve", self.Approve);
    }

    bool operator==(const ApproveRequest&) const = default;
};

// Command 420: the player reports a level to the club.
struct ContributeRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    // The level itself and not the gain: a player who reaches level 57 reports 57, not 1. It has
    // 32 bits like Member.Level, while the totals of a club, such as Club.TotalLevel and
    // ClubRank.Score, have 64.
    std::int32_t Score = 0;  // the player's level

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ContributeRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
        visit(107, "Score", self.Score);
    }

    bool operator==(const ContributeRequest&) const = default;
};

// Command 421: marks a ClubOperation as read.
struct ReadOperationRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    // Taken from the OperationId of the ClubOperation that was read. The id goes back and not the
    // list position, so the order of the list does not matter.
    NullableString OperationId;
    // Entries from MyClubResponse.ClubOperationsToMe are aimed at the player and need true here.
    // The start value is false, so it has to be set for them.
    bool ToMe = false;  // true when the operation's target is the player

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ReadOperationRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
        visit(107, "OperationId", self.OperationId);
        visit(108, "ToMe", self.ToMe);
    }

    bool operator==(const ReadOperationRequest&) const = default;
};

// Command 423: clubs proposed to the player.
struct RecommendClubRequest final : RequestHeader {
    NullableString PlayerId;
    // At its start value 0 the request would ask for no clubs, so the caller has to give a count.
    std::int32_t ResultCount = 0;  // how many clubs to return
    NullableString ClubId;
    std::int32_t Level = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.RecommendClubRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ResultCount", self.ResultCount);
        visit(107, "ClubId", self.ClubId);
        visit(108, "Level", self.Level);
    }

    bool operator==(const RecommendClubRequest&) const = default;
};

// Reply of command 423.
struct RecommendClubResponse final : ResponseFields {
    // Whole Club records, as in the ranking. Nothing in the reply ties the length of the list to
    // the ResultCount of the request, so loop over what is there and do not index up to the wanted
    // count.
    Nullable<Shared::ProtoList<Club>> Clubs;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.RecommendClubResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Clubs", self.Clubs);
    }

    bool operator==(const RecommendClubResponse&) const = default;
};

// Command 424: the player's new name and avatar for the club service.
struct ProfileRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PlayerName;
    // Called PlayerAvatar in this record and Avatar in the others that carry one. The name given
    // to visit differs in the same way, so code that looks a field up by name has to use the
    // longer form here.
    NullableString PlayerAvatar;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ProfileRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "PlayerAvatar", self.PlayerAvatar);
    }

    bool operator==(const ProfileRequest&) const = default;
};

// Command 426: clubs by name.
struct SearchClubRequest final : RequestHeader {
    NullableString PlayerId;
    // Free text and nothing else: the request has no page and no result count, so the length of
    // the answer is for the service to choose.
    NullableString ClubNameTerms;  // the search text

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.SearchClubRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubNameTerms", self.ClubNameTerms);
    }

    bool operator==(const SearchClubRequest&) const = default;
};

// Reply of command 426.
struct SearchClubResponse final : ResponseFields {
    // Laid out like RecommendClubResponse, with the list under 101, but a type of its own. Code
    // meant for both has to be a template or take the list instead of the reply.
    Nullable<Shared::ProtoList<Club>> Clubs;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.SearchClubResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Clubs", self.Clubs);
    }

    bool operator==(const SearchClubResponse&) const = default;
};

// One chat line; listed in GetMessageResponse.Messages. The game also builds these records itself when it
// rebuilds the cached chat from the saved game.
struct Message final {
    // The line brings its sender along as a Member, so the name and avatar can be shown without a
    // search in Club.Members, also when the sender has left the club since. Test for null before
    // use.
    Nullable<Member> Author;  // the sender
    NullableString Content;   // the text of a typed line
    // empty for a typed line; for a line that the club service writes about an event one of "#joined",
    // "#left", "#create", "#removed", "#transfer", or "#role#{0}" with a club role 1, 2 or 3 in place of {0}
    NullableString Template;
    // One second is 10,000,000 ticks, so two lines a minute apart differ by 600,000,000. A 32-bit
    // integer would be full after about 214 seconds, which is why this has 64 bits. Larger means
    // later, so lines can be sorted by it directly.
    std::int64_t Ticks = 0;    // time of the line: 100-nanosecond ticks since 1 January of the year 1, UTC
    NullableString MessageId;  // the line's id; a new GUID in text form for a line sent by the game

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.Message";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Author", self.Author);
        visit(2, "Content", self.Content);
        // Content and Template stand for two sorts of line. A typed line has its text in Content
        // and an empty Template; when a member is given role 2, the service's line has the
        // Template "#role#2". A display has to look at Template first to know which sort it has.
        visit(3, "Template", self.Template);
        visit(4, "Ticks", self.Ticks);
        visit(5, "MessageId", self.MessageId);
    }

    bool operator==(const Message&) const = default;
};

// Command 416: a line typed by the player.
struct SendMessageToClubRequest final : RequestHeader {
    // The sender's data is spelled out here, while the line that comes back nests it as a Member
    // in Author. There is no field for a time and none for a template: the request can carry a
    // typed line but not an event.
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString Avatar;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    NullableString ClubId;
    NullableString Content;
    // Made by the game, so it knows the id of its line before any reply arrives. Use a fresh one
    // for each line, since Message.MessageId is what tells lines apart.
    NullableString MessageId;  // a new GUID in text form

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.SendMessageToClubRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "Avatar", self.Avatar);
        visit(108, "SocialId", self.SocialId);
        visit(109, "SocialPlatform", self.SocialPlatform);
        visit(110, "ClubId", self.ClubId);
        visit(111, "Content", self.Content);
        visit(112, "MessageId", self.MessageId);
    }

    bool operator==(const SendMessageToClubRequest&) const = default;
};

// Command 417: the lines newer than the newest one the game holds.
struct GetLatestClubMessageRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    // The largest Ticks among the lines held: with lines at 100, 250 and 300 it is 300, and lines
    // after that are wanted. Sending a smaller value would bring back lines that are already
    // there.
    std::int64_t LatestTicks = 0;  // the Ticks of the newest line held, 0 when none

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.GetLatestClubMessageRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
        visit(107, "LatestTicks", self.LatestTicks);
    }

    bool operator==(const GetLatestClubMessageRequest&) const = default;
};

// Reply of command 417.
struct GetMessageResponse final : ResponseFields {
    // In a poll with nothing new there is nothing to add, and the list may then be null or empty.
    // Neither is an error; errors are told by the common fields.
    Nullable<Shared::ProtoList<Message>> Messages;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.GetMessageResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "Messages", self.Messages);
    }

    bool operator==(const GetMessageResponse&) const = default;
};

// The lines older than a given time.
struct GetHistoryClubMessageRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    // The counterpart of LatestTicks, taken from the other end: with lines at 100, 250 and 300 the
    // time to give is 100. The start value 0 finds nothing, because ticks count up from the year 1
    // and no line can be older.
    std::int64_t EarliestTicks = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.GetHistoryClubMessageRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
        // 107 is also the number of LatestTicks in GetLatestClubMessageRequest, with the same
        // integer type. Just the record type tells the two bounds apart, so the one must not be
        // decoded as the other.
        visit(107, "EarliestTicks", self.EarliestTicks);
    }

    bool operator==(const GetHistoryClubMessageRequest&) const = default;
};

// Command 501: the player asks the club for lives.
struct AskForHelpRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PlayerName;
    // Title and Description are keys and not finished text, so the game of each reader can look
    // them up in its own language. A sentence put here directly would not be found in the tables.
    NullableString Title;            // a text key of the localization tables
    NullableString Description;      // a text key of the localization tables
    std::int32_t RequiredCount = 0;  // how many members should answer
    NullableString ClubId;
    // In seconds, so an ask that should last four hours needs 14400. The start value 0 gives it no
    // lifetime.
    std::int32_t Timeout = 0;  // lifetime of the ask in seconds

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.AskForHelpRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "Title", self.Title);
        visit(108, "Description", self.Description);
        visit(109, "RequiredCount", self.RequiredCount);
        visit(110, "ClubId", self.ClubId);
        visit(111, "Timeout", self.Timeout);
    }

    bool operator==(const AskForHelpRequest&) const = default;
};

// Command 502: the player answers another member's ask.
struct GiveHelpRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString ClubId;
    // Copied from the ask that is answered: TargetPlayerId from AskForHelp.PlayerId and
    // TargetHelpId from its HelpId. PlayerId, by contrast, is the helper, so the two player ids
    // must not be mixed up.
    NullableString TargetPlayerId;  // the member who asked
    NullableString TargetHelpId;    // the ask's HelpId
    NullableString Avatar;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.GiveHelpRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "ClubId", self.ClubId);
        visit(108, "TargetPlayerId", self.TargetPlayerId);
        visit(109, "TargetHelpId", self.TargetHelpId);
        visit(110, "Avatar", self.Avatar);
    }

    bool operator==(const GiveHelpRequest&) const = default;
};

// Command 503; also sent as the request of 602.
struct ListHelpRequest final : RequestHeader {
    // Used by two commands with different replies: 503 is answered by a ListHelpResponse and 602
    // by a ListQuestResponse. A change to this record touches both, and the reply type must be
    // chosen by the command and not by the type of the request.
    NullableString PlayerId;
    NullableString ClubId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ListHelpRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
    }

    bool operator==(const ListHelpRequest&) const = default;
};

// One ask as the club service keeps it; listed in ListHelpResponse.HelpList. Its numbering follows the
// request pattern: fields 101 to 104 are the common header fields and its own fields start at 105.
struct AskForHelp final : RequestHeader {
    NullableString PlayerId;  // the member who asked
    NullableString ClubId;
    NullableString PlayerName;
    NullableString Title;
    NullableString Description;
    std::int32_t RequiredCount = 0;  // answers wanted
    NullableString HelpId;           // the ask's id
    // Counts up towards RequiredCount: with 5 wanted and 3 given, 2 are still open. Nothing in the
    // record stops it from going past, so a remainder for display should not be allowed to fall
    // below zero.
    std::int32_t ResponseCount = 0;  // answers given so far
    NullableString Helper;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.AskForHelp";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        // The record is an element of a list and not a request, yet it has the header all the
        // same. Without this call the visitor would miss fields 101 to 104.
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        // The order is not that of AskForHelpRequest: the club is 106 here and 110 there, and the
        // name moves from 106 to 107. The lifetime sent as Timeout has no field here at all.
        visit(106, "ClubId", self.ClubId);
        visit(107, "PlayerName", self.PlayerName);
        visit(108, "Title", self.Title);
        visit(109, "Description", self.Description);
        visit(110, "RequiredCount", self.RequiredCount);
        visit(111, "HelpId", self.HelpId);
        visit(112, "ResponseCount", self.ResponseCount);
        visit(113, "Helper", self.Helper);
    }

    bool operator==(const AskForHelp&) const = default;
};

// Reply of command 503: the club's open asks.
struct ListHelpResponse final : ResponseFields {
    // The elements are built on RequestHeader, so each ask brings its own header fields, apart
    // from the common fields of the reply around it.
    Nullable<Shared::ProtoList<AskForHelp>> HelpList;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ListHelpResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "HelpList", self.HelpList);
    }

    bool operator==(const ListHelpResponse&) const = default;
};

// Command 601: items given to a club quest.
struct ContributeQuestRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString ClubId;
    NullableString QuestId;
    // ItemType and ItemId name the item together and match Type and Id in the QuestItem of the
    // quest. Count says how many are given, and its start value 0 gives none.
    NullableString ItemType;
    NullableString ItemId;
    std::int32_t Count = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ContributeQuestRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "ClubId", self.ClubId);
        visit(108, "QuestId", self.QuestId);
        visit(109, "ItemType", self.ItemType);
        visit(110, "ItemId", self.ItemId);
        visit(111, "Count", self.Count);
    }

    bool operator==(const ContributeQuestRequest&) const = default;
};

// What a quest asks for and how far it is; nested in Quest and ContributeQuestResponse.
struct QuestItem final {
    NullableString Type;
    NullableString Id;
    std::int32_t RequiredCount = 0;
    std::int32_t PersonalLimit = 0;
    // What the quest has so far, to be read against RequiredCount: with 100 required and 40
    // collected, 60 are missing. The record does no arithmetic and sets no upper bound of its own.
    std::int32_t CollectedCount = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.QuestItem";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Type", self.Type);
        visit(2, "Id", self.Id);
        visit(3, "RequiredCount", self.RequiredCount);
        visit(4, "PersonalLimit", self.PersonalLimit);
        visit(5, "CollectedCount", self.CollectedCount);
    }

    bool operator==(const QuestItem&) const = default;
};

// Reply of command 601: its own fields start at 100.
struct ContributeQuestResponse final : ResponseFields {
    NullableString QuestId;
    // The namespaces are needed because the member has the same name as the struct QuestItem. The
    // item comes back with the reply, so its CollectedCount can be read without asking for the
    // whole quest list again.
    Nullable<ProtoData::Club::QuestItem> QuestItem;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ContributeQuestResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        // Most replies here start their own fields at 101. Since this one uses 100, that number
        // has to stay free among the common reply fields.
        visit(100, "QuestId", self.QuestId);
        visit(101, "QuestItem", self.QuestItem);
    }

    bool operator==(const ContributeQuestResponse&) const = default;
};

// One club quest; listed in ListQuestResponse.QuestList.
struct Quest final {
    NullableString ClubId;
    NullableString QuestId;
    // StartTime and EndTime bound the quest. Both begin at 0, and the record does not check that
    // the end lies after the start.
    std::int64_t StartTime = 0;
    std::int64_t EndTime = 0;
    // Written with its namespaces because of the equal name, as in ContributeQuestResponse, whose
    // QuestItem has the same type. One routine can therefore show the progress from either record.
    Nullable<ProtoData::Club::QuestItem> QuestItem;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.Quest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "ClubId", self.ClubId);
        visit(2, "QuestId", self.QuestId);
        visit(3, "StartTime", self.StartTime);
        visit(4, "EndTime", self.EndTime);
        visit(5, "QuestItem", self.QuestItem);
    }

    bool operator==(const Quest&) const = default;
};

// Reply of command 602, whose request is a ListHelpRequest.
struct ListQuestResponse final : ResponseFields {
    // Quests come in a list although a contribution names a single one; QuestId is what links a
    // Quest to ContributeQuestRequest.
    Nullable<Shared::ProtoList<Quest>> QuestList;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ListQuestResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        visit(101, "QuestList", self.QuestList);
    }

    bool operator==(const ListQuestResponse&) const = default;
};

// One club in the club leaderboard; listed in ClubLeaderboardListResponse.TopPlayers.
struct ClubRank final {
    // A shorter view of a club for the ranking: it has no description, no member list and no
    // lowest level for joining, but adds Level and Score. It is not a Club and cannot be passed as
    // one.
    std::int32_t Rank = 0;
    NullableString ClubId;
    NullableString ClubName;
    NullableString ClubIcon;
    bool Private = false;
    std::int32_t Level = 0;
    std::int32_t MemberCount = 0;
    std::int32_t MemberLimit = 0;
    std::int64_t Score = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubRank";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Rank", self.Rank);
        visit(2, "ClubId", self.ClubId);
        visit(3, "ClubName", self.ClubName);
        visit(4, "ClubIcon", self.ClubIcon);
        visit(5, "Private", self.Private);
        // 6 is Level here and Private in Club, and the numbers of the member count and limit
        // differ as well. The first four fields are the same in both records.
        visit(6, "Level", self.Level);
        visit(7, "MemberCount", self.MemberCount);
        visit(8, "MemberLimit", self.MemberLimit);
        visit(9, "Score", self.Score);
    }

    bool operator==(const ClubRank&) const = default;
};

// Command 203, 204 and 205.
struct ClubLeaderboardRequest final : RequestHeader {
    NullableString PlayerId;
    // A whole ClubRank and not a position, unlike the integer members called Rank in Member, Club
    // and ClubRank itself. Being nullable, it can be left out when a command has no need of it.
    Nullable<ClubRank> Rank;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubLeaderboardRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "Rank", self.Rank);
    }

    bool operator==(const ClubLeaderboardRequest&) const = default;
};

// Reply of command 203: the same fields as LeaderboardListResponse with ClubRank elements.
struct ClubLeaderboardListResponse final : ResponseFields {
    // The numbers have names in the comment only, not in the type. The start value 0 is none of
    // the three, so a record that was not filled can be told from a real state.
    std::int32_t State = 0;  // 1 Upload, 2 Settle, 3 Reward
    NullableString RankId;
    std::int32_t Stage = 0;
    // Holds clubs in spite of its name, which is shared with the player leaderboard. Keep the
    // name: it is also the text passed to visit.
    Nullable<Shared::ProtoList<ClubRank>> TopPlayers;
    std::int32_t UpgradePosition = 0;
    std::int32_t DowngradePosition = 0;
    std::int32_t StateCountdown = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubLeaderboardListResponse";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        ResponseCommonFields(self, visit);
        // This reply begins at 100, like the reward reply below and ContributeQuestResponse, and
        // not at 101.
        visit(100, "State", self.State);
        visit(101, "RankId", self.RankId);
        visit(102, "Stage", self.Stage);
        visit(103, "TopPlayers", self.TopPlayers);
        visit(104, "UpgradePosition", self.UpgradePosition);
        visit(105, "DowngradePosition", self.DowngradePosition);
        visit(106, "StateCountdown", self.StateCountdown);
    }

    bool operator==(const ClubLeaderboardListResponse&) const = default;
};

// Reply of command 204: the fields of LeaderboardRewardResponse followed by 108 to 110; RewardTable holds
// RewardItem records.
struct ClubLeaderboardRewardResponse final : ResponseFields {
    std::int32_t State = 0;  // 1 Upload, 2 Settle, 3 Reward
    // Two groups stand side by side: the members that begin with Reward belong to the ranking
    // being rewarded, those that begin with Current to the present one. RewardRankId and
    // CurrentRankId can differ, so do not use one for the other.
    NullableString RewardRankId;
    std::int32_t RewardStage = 0;
    std::int32_t RewardPosition = 0;
    NullableString CurrentRankId;
    std::int32_t CurrentStage = 0;
    std::int32_t StateCountdown = 0;
    // The element type comes from Leaderboard.h, so clubs and players share one kind of reward
    // record, and a change there changes this reply too.
    Nullable<Shared::ProtoList<Leaderboard::RewardItem>> RewardTable;
    std::int64_t RewardClubScore = 0;
    std::int64_t RewardMemberScore = 0;
    std::int32_t RewardMemberRank = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubLeaderboardRewardResponse";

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
        visit(107, "RewardTable", self.RewardTable);
        // The three club fields follow after the shared ones, so 100 to 107 stay in line with the
        // player's reward reply. A further field belongs after 110; putting it in between would
        // shift numbers that both replies have in common.
        visit(108, "RewardClubScore", self.RewardClubScore);
        visit(109, "RewardMemberScore", self.RewardMemberScore);
        visit(110, "RewardMemberRank", self.RewardMemberRank);
    }

    bool operator==(const ClubLeaderboardRewardResponse&) const = default;
};

// One gift as a member receives it. Guid is what picks out this single gift: AcceptGiftRequest
// sends the Guid back and not the GiftId, so two gifts with an equal GiftId can still be accepted
// one by one. Giver is nullable and needs a test before its name is shown.
struct Gift final {
    NullableString Guid;
    NullableString GiftId;
    Nullable<Member> Giver;
    std::int64_t SendTime = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.Gift";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Guid", self.Guid);
        visit(2, "GiftId", self.GiftId);
        visit(3, "Giver", self.Giver);
        visit(4, "SendTime", self.SendTime);
    }

    bool operator==(const Gift&) const = default;
};

// The same layout as Gift with the sender in field 3.
struct Thanks final {
    NullableString Guid;
    NullableString GiftId;
    // The member who sends the thanks, so the roles are turned round against Gift, where field 3
    // is the giver. The equal layout means that a mix-up of the two records would not show in the
    // data.
    Nullable<Member> Sender;
    std::int64_t SendTime = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.Thanks";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Guid", self.Guid);
        visit(2, "GiftId", self.GiftId);
        visit(3, "Sender", self.Sender);
        visit(4, "SendTime", self.SendTime);
    }

    bool operator==(const Thanks&) const = default;
};

// A gift from the player to the member in TargetId. The sender's name, avatar and social data are
// spelled out here, while the Gift record nests them as a Member in Giver. Guid is filled in by
// the caller and has to differ from gift to gift, because later requests refer to the gift by it.
struct SendGiftRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString Avatar;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    NullableString GiftId;
    NullableString TargetId;
    NullableString ClubId;
    NullableString Guid;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.SendGiftRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "Avatar", self.Avatar);
        visit(108, "SocialId", self.SocialId);
        visit(109, "SocialPlatform", self.SocialPlatform);
        visit(110, "GiftId", self.GiftId);
        visit(111, "TargetId", self.TargetId);
        visit(112, "ClubId", self.ClubId);
        visit(113, "Guid", self.Guid);
    }

    bool operator==(const SendGiftRequest&) const = default;
};

// Takes a gift that was received, named by its Guid. Neither the giver nor the GiftId is repeated,
// so the Guid must be passed on exactly as it came in the Gift record.
struct AcceptGiftRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString Guid;
    NullableString ClubId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.AcceptGiftRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "Guid", self.Guid);
        visit(107, "ClubId", self.ClubId);
    }

    bool operator==(const AcceptGiftRequest&) const = default;
};

// Thanks for one gift. GiverId, Guid and GiftId come from the Gift record, with GiverId being the
// PlayerId of its Giver; since Giver can be null, that id has to be checked first. The name,
// avatar and social data are those of the player who says thanks.
struct ThanksForGiftRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString PlayerName;
    NullableString Avatar;
    NullableString SocialId;
    std::int32_t SocialPlatform = 0;  // a SocialPlatform value
    NullableString GiverId;
    NullableString Guid;
    NullableString GiftId;
    NullableString ClubId;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ThanksForGiftRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "PlayerName", self.PlayerName);
        visit(107, "Avatar", self.Avatar);
        visit(108, "SocialId", self.SocialId);
        visit(109, "SocialPlatform", self.SocialPlatform);
        // Fields 105 to 109 agree with SendGiftRequest, but from 110 on the two part: 110 is
        // GiftId there and GiverId here, and Guid is 113 there and 111 here.
        visit(110, "GiverId", self.GiverId);
        visit(111, "Guid", self.Guid);
        visit(112, "GiftId", self.GiftId);
        visit(113, "ClubId", self.ClubId);
    }

    bool operator==(const ThanksForGiftRequest&) const = default;
};

// Marks a Thanks record as read, found by its Guid. It holds the same three strings as
// AcceptGiftRequest in another order.
struct ReadThanksRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    NullableString Guid;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ReadThanksRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        // ClubId is 106 and Guid 107, the reverse of AcceptGiftRequest. All are strings, so the
        // compiler would not notice if the lines were copied from there.
        visit(106, "ClubId", self.ClubId);
        visit(107, "Guid", self.Guid);
    }

    bool operator==(const ReadThanksRequest&) const = default;
};

// Built like the other requests, with the player and the club first. Content is an ordinary
// nullable string that this record neither checks nor takes apart, so its format is a matter
// between the sender and the service.
struct OpenGoldenBoxRequest final : RequestHeader {
    NullableString PlayerId;
    NullableString ClubId;
    NullableString Content;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.OpenGoldenBoxRequest";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        HeaderFields(self, visit);
        visit(105, "PlayerId", self.PlayerId);
        visit(106, "ClubId", self.ClubId);
        visit(107, "Content", self.Content);
    }

    bool operator==(const OpenGoldenBoxRequest&) const = default;
};

// One row of a table that gives a level for a range of scores: a score between MinScore and
// MaxScore belongs to Level. The bounds have 64 bits like ClubRank.Score, so a comparison needs no
// narrowing. The row does not check that MinScore is the smaller one.
struct ClubLevelConfig final {
    std::int32_t Level = 0;
    std::int64_t MinScore = 0;
    std::int64_t MaxScore = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubLevelConfig";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "Level", self.Level);
        visit(2, "MinScore", self.MinScore);
        visit(3, "MaxScore", self.MaxScore);
    }

    bool operator==(const ClubLevelConfig&) const = default;
};

// One row of a table that gives a member limit for a range of levels. MinLevel is the lower end of
// that range here, not the level a player needs to join as in Club. The result comes first, as
// field 1, and the bounds follow, whereas ClubLevelConfig puts its two bounds after the level they
// lead to.
struct ClubMemberLimitConfig final {
    std::int32_t MemberLimit = 0;
    std::int32_t MinLevel = 0;
    std::int32_t MaxLevel = 0;

    static constexpr std::string_view FullName = "Zandrell.ProtoData.Club.ClubMemberLimitConfig";

    template <class Self, class Visit>
    static void Fields(Self& self, Visit&& visit) {
        visit(1, "MemberLimit", self.MemberLimit);
        visit(2, "MinLevel", self.MinLevel);
        visit(3, "MaxLevel", self.MaxLevel);
    }

    bool operator==(const ClubMemberLimitConfig&) const = default;
};

}  // namespace Zandrell::ProtoData::Club
