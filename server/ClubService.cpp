// Club service: clubs, members and roles, join requests and invitations, chat and asks for lives.
#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/core/JsonLimits.h"
#include "protocol/BaseResponse.h"
#include "protocol/Club.h"
#include "protocol/Leaderboard.h"
#include "server/ServiceContext.h"

namespace kestova::server {

namespace {

namespace CL = Zandrell::ProtoData::Club;
using Zandrell::ProtoData::BaseResponse;

// JoinOrAsk and Approve refuse a club that has reached this, Recommend leaves such clubs out, and
// AskForHelp uses it as the most helpers one ask may want.
constexpr std::int32_t kMemberLimit = 30;
constexpr std::int32_t kPageSize = 10;
// This and kMaxChat are compared with Utf8Length, not with the string's size in bytes.
constexpr std::size_t kMaxDescription = 200;
constexpr std::size_t kMaxChat = 500;
// Most lines in one LatestChat reply. A caller further behind gets the oldest ones first and goes
// on from the last line's ticks.
constexpr int kMaxChatReply = 100;
// Times here are 100-nanosecond ticks, as ex.Now() gives them, so a time-out in seconds is
// multiplied by this before it is added.
constexpr std::int64_t kTicksPerSecond = 10'000'000;
constexpr std::int64_t kMaxAskSeconds = 7 * 24 * 3600;

// The role numbers also stand as plain literals in the SQL below (role = 1 in LeaveClub and
// Transfer, 3 in Join, 1 in Create, 4 in MyClub), so a changed constant must be changed there too.
constexpr std::int32_t kChairman = 1;
constexpr std::int32_t kVice = 2;
constexpr std::int32_t kMember = 3;
// Not stored in the members table: someone with this role has a row in pending instead. It appears
// just in replies, from JoinOrAsk and in MyClub's list of join requests.
constexpr std::int32_t kPending = 4;

// Operations about a player, listed to them until read.
constexpr std::int32_t kMadeChairman = 1;
constexpr std::int32_t kRemoved = 2;
constexpr std::int32_t kApproved = 3;
constexpr std::int32_t kRefused = 4;

// Where a player belongs. The lookup is by player alone, which rests on a player having one club
// at a time: Create refuses a member and Join leaves the old club first.
struct Membership {
    std::string clubId;
    std::int32_t role = 0;
};

// What a new member row takes from the player, either from the request (ProfileOf) or from a
// stored join request (Approve). Both fill it by position, so reordering the three strings would
// swap values without a compile error.
struct Profile {
    std::string name;
    std::string avatar;
    std::string socialId;
    std::int32_t socialPlatform = 0;
    std::int32_t level = 0;
};

// Empty when the player is in no club. Handlers read it afresh from the table, so after LeaveClub
// or Join an earlier result is out of date.
std::optional<Membership> MembershipOf(Exchange& ex, const std::string& playerId) {
    Statement row = ex.db().Prepare("SELECT club_id, role FROM members WHERE player_id = ?1");
    row.Bind(playerId);
    if (!row.Step()) return std::nullopt;
    return Membership{row.Text(0), static_cast<std::int32_t>(row.Int(1))};
}

// The row's content does not matter; that Step finds one is the answer.
bool ClubExists(Exchange& ex, const std::string& clubId) {
    Statement row = ex.db().Prepare("SELECT 1 FROM clubs WHERE club_id = ?1");
    row.Bind(clubId);
    return row.Step();
}

// Counted from the rows at each call. No counter is stored, so joins and leaves have nothing else
// to keep in step.
std::int32_t MemberCount(Exchange& ex, const std::string& clubId) {
    Statement row = ex.db().Prepare("SELECT count(*) FROM members WHERE club_id = ?1");
    row.Bind(clubId);
    return row.Step() ? static_cast<std::int32_t>(row.Int(0)) : 0;
}

// Reads eight columns in the order of kMemberColumns, starting at `first`. MyClub feeds it a row
// from pending with the same order, so both queries must change along with it. Rank is not set
// here; ClubRecord numbers the members itself.
CL::Member MemberRecord(Statement& row, int first) {
    CL::Member member;
    member.PlayerId = row.Text(first);
    member.PlayerName = row.Text(first + 1);
    member.Avatar = row.Text(first + 2);
    member.SocialId = row.Text(first + 3);
    member.SocialPlatform = static_cast<std::int32_t>(row.Int(first + 4));
    member.Level = static_cast<std::int32_t>(row.Int(first + 5));
    member.Role = static_cast<std::int32_t>(row.Int(first + 6));
    member.JoinTime = row.Int(first + 7);
    return member;
}

// The order is what MemberRecord relies on, column by column; a new column belongs at the end of
// both.
constexpr const char* kMemberColumns =
    "player_id, name, avatar, social_id, social_platform, level, role, join_time";

// The full member row behind a player id, whichever club it is in; empty for a player without one.
std::optional<CL::Member> MemberOf(Exchange& ex, const std::string& playerId) {
    Statement row = ex.db().Prepare(std::string("SELECT ") + kMemberColumns + " FROM members WHERE player_id = ?1");
    row.Bind(playerId);
    if (!row.Step()) return std::nullopt;
    return MemberRecord(row, 0);
}

// ProtoList holds values and null flags in two parallel vectors, so both must grow together. A
// missing list is created here, yet handlers create theirs beforehand so that a reply without
// entries has an empty list and not an absent one.
template <class T>
void Append(std::optional<Zandrell::ProtoData::Shared::ProtoList<T>>& list, T value) {
    if (!list) list.emplace();
    list->InternalData.push_back(std::move(value));
    list->InternalNull.push_back(false);
}

// The club's record; its rank is its place by total level among all clubs.
std::optional<CL::Club> ClubRecord(Exchange& ex, const std::string& clubId, bool withMembers) {
    // Ranks all clubs first and picks the wanted one last; filtering inside the ranking would make
    // every club first. The left join keeps a club without members, with total 0. On equal totals
    // the older club goes first: totals 50 (older), 50 (newer) and 20 give places 1, 2 and 3, and
    // just an equal creation time as well would share a place.
    Statement row = ex.db().Prepare(
        "WITH totals AS (SELECT c.club_id, coalesce(sum(m.level), 0) AS total, count(m.player_id) AS members, "
        "c.created FROM clubs c LEFT JOIN members m ON m.club_id = c.club_id GROUP BY c.club_id), "
        "ranked AS (SELECT club_id, total, members, rank() OVER (ORDER BY total DESC, created) AS place FROM totals) "
        "SELECT c.name, c.icon, c.description, c.private, c.min_level, r.total, r.members, r.place "
        "FROM clubs c JOIN ranked r ON r.club_id = c.club_id WHERE c.club_id = ?1");
    row.Bind(clubId);
    if (!row.Step()) return std::nullopt;
    CL::Club club;
    club.ClubId = clubId;
    club.ClubName = row.Text(0);
    club.ClubIcon = row.Text(1);
    club.ClubDescription = row.Text(2);
    club.Private = row.Int(3) != 0;
    club.MinLevel = static_cast<std::int32_t>(row.Int(4));
    club.TotalLevel = row.Int(5);
    club.MemberCount = static_cast<std::int32_t>(row.Int(6));
    club.MemberLimit = kMemberLimit;
    club.Rank = static_cast<std::int32_t>(row.Int(7));
    // Lists of clubs skip this part; MyClub and ClubInfo ask for it.
    if (withMembers) {
        club.Members.emplace();
        Statement members = ex.db().Prepare(std::string("SELECT ") + kMemberColumns +
                                            " FROM members WHERE club_id = ?1 ORDER BY level DESC, join_seq");
        members.Bind(clubId);
        // Places inside the club are plain positions: highest level first, and on a tie whoever
        // joined earlier. Levels 40, 40 and 10 give 1, 2 and 3, with no shared place.
        std::int32_t rank = 0;
        while (members.Step()) {
            CL::Member member = MemberRecord(members, 0);
            member.Rank = ++rank;
            Append(club.Members, std::move(member));
        }
    }
    return club;
}

// Joining order as a number, 1 for the first row. An aggregate without grouping yields one row
// even on an empty table, so Step needs no check. A number may come back after its holder left,
// but it is still above those of all present members, which is what seniority needs.
std::int64_t NextSeq(Exchange& ex) {
    Statement row = ex.db().Prepare("SELECT coalesce(max(join_seq), 0) + 1 FROM members");
    row.Step();
    return row.Int(0);
}

// Chat lines keep strictly increasing times within a club, so "newer than" never skips one.
std::int64_t NextChatTicks(Exchange& ex, const std::string& clubId) {
    Statement row = ex.db().Prepare("SELECT max(ticks) FROM chat WHERE club_id = ?1");
    row.Bind(clubId);
    // With the last line at 1000, a clock at 1000 or set back to 990 gives 1001, while a clock at
    // 1200 gives 1200.
    std::int64_t when = ex.Now();
    // For a club without chat, max() still returns a row, holding NULL, hence the second test.
    if (row.Step() && !row.IsNull(0)) when = std::max(when, row.Int(0) + 1);
    return when;
}

// Stores the author's name, avatar, level and role as they are now, so a line outlives its
// author's membership. UpdateProfile later rewrites name and avatar in old lines; level and role
// stay as they were. A player's line has content and an empty template, a notice the reverse.
void AddChat(Exchange& ex, const std::string& clubId, const CL::Member& author, const std::string& messageId,
             const std::string& content, const std::string& templateKey) {
    ex.db()
        .Prepare(
            "INSERT INTO chat (club_id, message_id, author_id, author_name, author_avatar, author_level, "
            "author_role, content, template, ticks) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)")
        .Bind(clubId, messageId, author.PlayerId.value_or(""), author.PlayerName.value_or(""),
              author.Avatar.value_or(""), author.Level, author.Role, content, templateKey, NextChatTicks(ex, clubId))
        .Run();
}

// A line the service writes itself, authored by the member concerned.
void AddNotice(Exchange& ex, const std::string& clubId, const std::string& playerId, const std::string& key) {
    // The name and avatar come from the member row, so this has to run while that row exists:
    // before the delete in LeaveClub, after the insert in Join and Create. Without a row the
    // notice carries the id alone.
    auto member = MemberOf(ex, playerId);
    CL::Member author = member ? *member : CL::Member{};
    if (!member) author.PlayerId = playerId;
    AddChat(ex, clubId, author, ex.context.NewId(), "", key);
}

// Records something done to `targetId`, which MyClub shows them until ReadOperation marks it read.
// Club name, icon and operator name are copied in, because the target may no longer be a member
// and the club may be deleted before it is read.
void AddOperation(Exchange& ex, const std::string& clubId, const std::string& targetId, std::int32_t operation,
                  const std::string& operatorId) {
    Statement club = ex.db().Prepare("SELECT name, icon FROM clubs WHERE club_id = ?1");
    club.Bind(clubId);
    std::string name, icon;
    if (club.Step()) {
        name = club.Text(0);
        icon = club.Text(1);
    }
    // The operator's name is taken from players, not members: a chairman who leaves has no member
    // row by the time the handover is recorded.
    Statement who = ex.db().Prepare("SELECT name FROM players WHERE player_id = ?1");
    who.Bind(operatorId);
    const std::string operatorName = who.Step() ? who.Text(0) : std::string();
    ex.db()
        .Prepare(
            "INSERT INTO operations (operation_id, club_id, club_name, club_icon, target_id, operation, operator_id, "
            "operator_name, operate_time) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .Bind(ex.context.NewId(), clubId, name, icon, targetId, operation, operatorId, operatorName, ex.Now())
        .Run();
}

// Removes what hangs on the club. The gives must go before the asks, since they are found through
// the asks' help ids. Member rows are not touched, as LeaveClub calls this once none are left, and
// operations are kept so that their targets can still read them.
void DeleteClub(Exchange& ex, const std::string& clubId) {
    for (const char* sql : {"DELETE FROM clubs WHERE club_id = ?1", "DELETE FROM pending WHERE club_id = ?1",
                            "DELETE FROM invitations WHERE club_id = ?1", "DELETE FROM chat WHERE club_id = ?1",
                            "DELETE FROM gives WHERE help_id IN (SELECT help_id FROM asks WHERE club_id = ?1)",
                            "DELETE FROM asks WHERE club_id = ?1"})
        ex.db().Prepare(sql).Bind(clubId).Run();
}

// Takes the player out of their club: a leaving chairman hands over to the longest-serving vice, else
// member; the last one's leave deletes the club.
void LeaveClub(Exchange& ex, const std::string& playerId, const char* key = "#left") {
    // Club and role are read up front, because both are needed after the row is gone. A player
    // without a club is a quiet no-op, which lets Join call this without asking first.
    auto membership = MembershipOf(ex, playerId);
    if (!membership) return;
    // Must come before the delete: the notice takes its author's name and avatar from the member
    // row.
    AddNotice(ex, membership->clubId, playerId, key);
    ex.db().Prepare("DELETE FROM members WHERE player_id = ?1").Bind(playerId).Run();
    ex.db().Prepare("DELETE FROM asks WHERE player_id = ?1 AND club_id = ?2").Bind(playerId, membership->clubId).Run();
    // Counted after the delete, so zero means the player was the last. The notice just written
    // then goes with the club's chat.
    if (MemberCount(ex, membership->clubId) == 0) {
        DeleteClub(ex, membership->clubId);
        return;
    }
    if (membership->role != kChairman) return;
    // The comparison (role = 2) is 1 for a vice and 0 for others, so descending order puts vices
    // first, and join_seq picks the earliest of them. With a member at 1 and vices at 5 and 3, the
    // vice at 3 takes over.
    Statement next = ex.db().Prepare(
        "SELECT player_id FROM members WHERE club_id = ?1 ORDER BY (role = 2) DESC, join_seq LIMIT 1");
    next.Bind(membership->clubId);
    if (!next.Step()) return;
    const std::string successor = next.Text(0);
    ex.db().Prepare("UPDATE members SET role = 1 WHERE player_id = ?1").Bind(successor).Run();
    // The successor did not ask for this, so it is recorded for them with the departed chairman as
    // operator, and the club sees it as a notice.
    AddOperation(ex, membership->clubId, successor, kMadeChairman, playerId);
    AddNotice(ex, membership->clubId, successor, "#transfer");
}

// Makes the player a member (role 3), leaving any other club first.
void Join(Exchange& ex, const std::string& clubId, const std::string& playerId, const Profile& profile) {
    // Callers have already checked the limit and that the player is not in this very club; neither
    // is checked here. If the player was the last member of the old club, that club is deleted by
    // this call.
    LeaveClub(ex, playerId);
    // Requests to all clubs are dropped, not just to this one. One left behind could be approved
    // later and would pull the player out of the club they have just joined.
    ex.db().Prepare("DELETE FROM pending WHERE player_id = ?1").Bind(playerId).Run();
    // Just this club's invitation is used up; those from other clubs stay open.
    ex.db().Prepare("DELETE FROM invitations WHERE club_id = ?1 AND target_id = ?2").Bind(clubId, playerId).Run();
    ex.db()
        .Prepare(
            "INSERT INTO members (player_id, club_id, role, level, name, avatar, social_id, social_platform, "
            "join_time, join_seq) VALUES (?1, ?2, 3, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
        .Bind(playerId, clubId, profile.level, profile.name, profile.avatar, profile.socialId, profile.socialPlatform,
              ex.Now(), NextSeq(ex))
        .Run();
    // After the insert, so that the notice finds the new member's name and avatar.
    AddNotice(ex, clubId, playerId, "#joined");
}

// Builds the profile from a request that carries the player's data, for Create and JoinOrAsk.
// Empty when PlayerName refuses the name, or the social id is not valid UTF-8 or is over 64 bytes.
// A missing social id becomes an empty text and a negative level becomes 0.
template <class Request>
std::optional<Profile> ProfileOf(const Request& request) {
    auto name = PlayerName(request.PlayerName);
    if (!name) return std::nullopt;
    if (request.SocialId && (!IsValidUtf8(*request.SocialId) || request.SocialId->size() > 64)) return std::nullopt;
    return Profile{*name, Avatar(request.Avatar), request.SocialId.value_or(""), request.SocialPlatform,
                   std::max(0, request.Level)};
}

// Accepts "club_icon_1" to "club_icon_12" exactly, so "club_icon_01" and "club_icon_13" fail. A
// missing icon fails too, which is why Create and Modify may dereference it afterwards.
bool IsClubIcon(const std::optional<std::string>& icon) {
    if (!icon) return false;
    for (int i = 1; i <= 12; ++i)
        if (*icon == "club_icon_" + std::to_string(i)) return true;
    return false;
}

// A missing description is fine and is stored as empty. Validity is tested first, so the length is
// taken of well-formed text.
bool IsDescription(const std::optional<std::string>& text) {
    return !text || (IsValidUtf8(*text) && Utf8Length(*text) <= kMaxDescription);
}

// The own club, with the role the command needs; 1 or the code to answer.
std::int32_t NeedRole(Exchange& ex, const std::string& playerId, std::optional<Membership>& membership,
                      std::initializer_list<std::int32_t> roles) {
    // Fills `membership` for the caller, who may dereference it once the code is None. An empty
    // role list lets any member through, as Invite uses it.
    membership = MembershipOf(ex, playerId);
    if (!membership) return ServerError::NotInClub;
    if (roles.size() && std::find(roles.begin(), roles.end(), membership->role) == roles.end())
        return ServerError::NoPermission;
    return ServerError::None;
}

// A target in the own club other than oneself and the chairman.
bool IsTarget(Exchange& ex, const Membership& own, const std::string& playerId, const std::optional<std::string>& target) {
    // Since the chairman is ruled out, a vice can remove a member or another vice but not the
    // chairman. A missing target and one in another club both give false, and callers answer
    // NoPermission for either.
    if (!target || *target == playerId) return false;
    auto membership = MembershipOf(ex, *target);
    return membership && membership->clubId == own.clubId && membership->role != kChairman;
}

// Unknown club ids answer 10001 before anything else is looked at.
std::int32_t KnownClub(Exchange& ex, const std::optional<std::string>& clubId) {
    // None also means that the id is present, so callers may dereference it afterwards.
    if (!clubId || clubId->empty()) return ServerError::InvalidParameter;
    return ClubExists(ex, *clubId) ? ServerError::None : ServerError::ClubNotFound;
}

// For commands that must name the player's own club. An unknown id answers ClubNotFound, an
// existing club the player is not in answers NotInClub.
std::int32_t InThatClub(Exchange& ex, const std::string& playerId, const std::optional<std::string>& clubId) {
    const std::int32_t known = KnownClub(ex, clubId);
    if (known != ServerError::None) return known;
    auto membership = MembershipOf(ex, playerId);
    return membership && membership->clubId == *clubId ? ServerError::None : ServerError::NotInClub;
}

// Founds a club with the sender as chairman. The founder's row is written here and not through
// Join, because Join gives role 3 and would leave a former club, whereas a founder must have none.
Answer Create(Exchange& ex) {
    return Respond<CL::CreateRequest, CL::CreateResponse>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        // Trimmed before it is measured and stored, so blanks around a name do not count towards
        // its 1 to 32 characters.
        const std::string name = Trim(request.ClubName.value_or(""));
        auto profile = ProfileOf(request);
        if (!profile || !IsValidUtf8(name) || Utf8Length(name) < 1 || Utf8Length(name) > 32 ||
            !IsClubIcon(request.ClubIcon) || !IsDescription(request.ClubDescription))
            return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            // Checked next to the inserts it protects: a second member row for the same player
            // would break the rule of one club per player.
            if (MembershipOf(ex, *request.PlayerId)) return ServerError::AlreadyJoinedClub;
            Statement taken = ex.db().Prepare("SELECT 1 FROM clubs WHERE name_key = ?1");
            // Names are compared in the form AsciiLower gives them, so "Stars" and "STARS" clash,
            // while the name is kept as typed for display. A taken name gets the same code as a
            // malformed one.
            taken.Bind(AsciiLower(name));
            if (taken.Step()) return ServerError::InvalidParameter;
            const std::string id = ex.context.NewId();
            ex.db()
                .Prepare(
                    "INSERT INTO clubs (club_id, name, name_key, icon, description, private, min_level, created) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8)")
                .Bind(id, name, AsciiLower(name), *request.ClubIcon, request.ClubDescription.value_or(""),
                      request.Private, std::max(0, request.MinLevel), ex.Now())
                .Run();
            // A request still open elsewhere could be approved later, and Join would then take the
            // founder out of the new club, deleting it if they were alone.
            ex.db().Prepare("DELETE FROM pending WHERE player_id = ?1").Bind(*request.PlayerId).Run();
            ex.db()
                .Prepare(
                    "INSERT INTO members (player_id, club_id, role, level, name, avatar, social_id, social_platform, "
                    "join_time, join_seq) VALUES (?1, ?2, 1, ?3, ?4, ?5, ?6, ?7, ?8, ?9)")
                .Bind(*request.PlayerId, id, profile->level, profile->name, profile->avatar, profile->socialId,
                      profile->socialPlatform, ex.Now(), NextSeq(ex))
                .Run();
            // Needs the chairman's row from the insert above for its author.
            AddNotice(ex, id, *request.PlayerId, "#create");
            reply.ClubId = id;
            return ServerError::None;
        });
    });
}

// Chairman and vices may change the settings. The club's name is not among them.
Answer Modify(Exchange& ex) {
    return Respond<CL::ModifyRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        std::optional<Membership> own;
        if (std::int32_t code = NeedRole(ex, *request.PlayerId, own, {kChairman, kVice}); code != ServerError::None)
            return code;
        if (!IsClubIcon(request.ClubIcon) || !IsDescription(request.ClubDescription))
            return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            // Replaces the four settings as a whole: a request without a description clears the
            // old one, and a negative minimum level is stored as 0. Members already below a raised
            // minimum stay.
            ex.db()
                .Prepare("UPDATE clubs SET icon = ?2, description = ?3, private = ?4, min_level = ?5 WHERE club_id = ?1")
                .Bind(own->clubId, *request.ClubIcon, request.ClubDescription.value_or(""), request.Private,
                      std::max(0, request.MinLevel))
                .Run();
            return ServerError::None;
        });
    });
}

// The chairman makes a member vice or a vice member.
Answer Assign(Exchange& ex) {
    return Respond<CL::AssignRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        std::optional<Membership> own;
        if (std::int32_t code = NeedRole(ex, *request.PlayerId, own, {kChairman}); code != ServerError::None)
            return code;
        if (!IsTarget(ex, *own, *request.PlayerId, request.TargetId)) return ServerError::NoPermission;
        // Chairman cannot be given this way, as that would leave two of them; Transfer swaps the
        // roles instead.
        if (request.Role != kVice && request.Role != kMember) return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            ex.db().Prepare("UPDATE members SET role = ?2 WHERE player_id = ?1").Bind(*request.TargetId, request.Role).Run();
            // The new role is part of the key: making someone vice writes "#role#2", back to
            // member "#role#3".
            AddNotice(ex, own->clubId, *request.TargetId, "#role#" + std::to_string(request.Role));
            return ServerError::None;
        });
    });
}

// Records an invitation to the sender's own club. MyClub shows it to the target, who answers with
// 406 (JoinOrAsk) or 407 (Reject).
Answer Invite(Exchange& ex) {
    return Respond<CL::InviteRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        std::optional<Membership> own;
        // The empty list asks for membership alone, so plain members may invite too.
        if (std::int32_t code = NeedRole(ex, *request.PlayerId, own, {}); code != ServerError::None) return code;
        if (!request.TargetId || !IsValidPlayerId(*request.TargetId) || *request.TargetId == *request.PlayerId ||
            *request.TargetId == "Admin")
            return ServerError::NoPermission;
        // Belonging to another club is no obstacle, since accepting moves the player; belonging to
        // this one is.
        auto target = MembershipOf(ex, *request.TargetId);
        if (target && target->clubId == own->clubId) return ServerError::NoPermission;
        return InTransaction(ex.db(), [&] {
            // One row per club and target: a second invitation replaces the inviter and the time
            // of the first instead of adding another.
            ex.db()
                .Prepare(
                    "INSERT INTO invitations (club_id, target_id, inviter_id, invite_time) VALUES (?1, ?2, ?3, ?4) "
                    "ON CONFLICT (club_id, target_id) DO UPDATE SET inviter_id = excluded.inviter_id, "
                    "invite_time = excluded.invite_time")
                .Bind(own->clubId, *request.TargetId, *request.PlayerId, ex.Now())
                .Run();
            return ServerError::None;
        });
    });
}

// Looks at the pair of club and player alone; invite_time plays no part, so an invitation holds
// until it is used, refused or the club is deleted.
bool Invited(Exchange& ex, const std::string& clubId, const std::string& playerId) {
    Statement row = ex.db().Prepare("SELECT 1 FROM invitations WHERE club_id = ?1 AND target_id = ?2");
    row.Bind(clubId, playerId);
    return row.Step();
}

// 405 asks to join; 406 accepts an invitation.
template <class Request>
std::int32_t JoinOrAsk(Exchange& ex, Request& request, CL::RequestResponse& reply, bool byInvitation) {
    // Either joins at once or leaves a request, and tells which through reply.Role. An open
    // invitation counts under 405 as well, where it lifts both the minimum level and the private
    // flag; under 406 it is required.
    if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
    auto profile = ProfileOf(request);
    if (!profile) return ServerError::InvalidParameter;
    if (std::int32_t code = KnownClub(ex, request.ClubId); code != ServerError::None) return code;
    return InTransaction(ex.db(), [&] {
        const std::string& clubId = *request.ClubId;
        const std::string& playerId = *request.PlayerId;
        auto membership = MembershipOf(ex, playerId);
        if (membership && membership->clubId == clubId) return ServerError::AlreadyJoinedClub;
        const bool invited = Invited(ex, clubId, playerId);
        if (byInvitation && !invited) return ServerError::InvitationNotFound;
        // Holds for the invited as well; their invitation stays and can be used once a place is
        // free.
        if (MemberCount(ex, clubId) >= kMemberLimit) return ServerError::ClubIsFull;
        auto club = ClubRecord(ex, clubId, false);
        // With a minimum of 20, a level 15 player is refused here unless invited.
        if (!invited && profile->level < club->MinLevel) return ServerError::NoPermission;
        // A private club gets a request for the chairman or a vice to decide; until then the
        // player stays in any club they have. Asking again refreshes name, avatar and level but
        // keeps the first `asked` time, so the place in MyClub's list does not change.
        if (club->Private && !invited) {
            ex.db()
                .Prepare(
                    "INSERT INTO pending (club_id, player_id, name, avatar, level, social_id, social_platform, asked) "
                    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8) ON CONFLICT (club_id, player_id) DO UPDATE SET "
                    "name = excluded.name, avatar = excluded.avatar, level = excluded.level")
                .Bind(clubId, playerId, profile->name, profile->avatar, profile->level, profile->socialId,
                      profile->socialPlatform, ex.Now())
                .Run();
            reply.Role = kPending;
            return ServerError::None;
        }
        // Open club or invited player: in at once, which also takes the player out of a former
        // club.
        Join(ex, clubId, playerId, *profile);
        reply.Role = kMember;
        return ServerError::None;
    });
}

// The invited player turns the invitation down. The row is simply deleted; neither the club's chat
// nor the inviter is told.
Answer Reject(Exchange& ex) {
    return Respond<CL::AcceptRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = KnownClub(ex, request.ClubId); code != ServerError::None) return code;
        return InTransaction(ex.db(), [&] {
            if (!Invited(ex, *request.ClubId, *request.PlayerId)) return ServerError::InvitationNotFound;
            ex.db().Prepare("DELETE FROM invitations WHERE club_id = ?1 AND target_id = ?2")
                .Bind(*request.ClubId, *request.PlayerId)
                .Run();
            return ServerError::None;
        });
    });
}

// Chairman or vice puts a member out. The club id is optional here, but one that is given must
// exist and be the sender's own, so a client holding an old club id cannot act on its current one
// by mistake.
Answer Remove(Exchange& ex) {
    return Respond<CL::RemoveRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        // Ahead of the role check, so that an unknown club answers ClubNotFound even to a player
        // without a club.
        if (request.ClubId && !request.ClubId->empty() && !ClubExists(ex, *request.ClubId)) return ServerError::ClubNotFound;
        std::optional<Membership> own;
        if (std::int32_t code = NeedRole(ex, *request.PlayerId, own, {kChairman, kVice}); code != ServerError::None)
            return code;
        if (request.ClubId && !request.ClubId->empty() && *request.ClubId != own->clubId) return ServerError::NotInClub;
        if (!IsTarget(ex, *own, *request.PlayerId, request.TargetId)) return ServerError::NoPermission;
        return InTransaction(ex.db(), [&] {
            // The same path as a voluntary leave, with another notice key. The sender is still a
            // member, so this cannot be the last leave that deletes the club.
            LeaveClub(ex, *request.TargetId, "#removed");
            // The removed player no longer sees the club's chat, so this record is how they learn
            // of it.
            AddOperation(ex, own->clubId, *request.TargetId, kRemoved, *request.PlayerId);
            return ServerError::None;
        });
    });
}

// Succession and the deletion of an emptied club happen in LeaveClub.
Answer Leave(Exchange& ex) {
    return Respond<CL::LeaveRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = InThatClub(ex, *request.PlayerId, request.ClubId); code != ServerError::None)
            return code;
        return InTransaction(ex.db(), [&] {
            LeaveClub(ex, *request.PlayerId);
            return ServerError::None;
        });
    });
}

// The chairman hands over and stays on as vice. As in Remove, a club id is optional but must match
// when given.
Answer Transfer(Exchange& ex) {
    return Respond<CL::TransferRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (request.ClubId && !request.ClubId->empty() && !ClubExists(ex, *request.ClubId)) return ServerError::ClubNotFound;
        std::optional<Membership> own;
        if (std::int32_t code = NeedRole(ex, *request.PlayerId, own, {kChairman}); code != ServerError::None)
            return code;
        if (request.ClubId && !request.ClubId->empty() && *request.ClubId != own->clubId) return ServerError::NotInClub;
        if (!IsTarget(ex, *own, *request.PlayerId, request.SuccessorId)) return ServerError::NoPermission;
        return InTransaction(ex.db(), [&] {
            // Both updates belong together: the first alone leaves two chairmen, the second alone
            // none.
            ex.db().Prepare("UPDATE members SET role = 1 WHERE player_id = ?1").Bind(*request.SuccessorId).Run();
            ex.db().Prepare("UPDATE members SET role = 2 WHERE player_id = ?1").Bind(*request.PlayerId).Run();
            AddOperation(ex, own->clubId, *request.SuccessorId, kMadeChairman, *request.PlayerId);
            AddNotice(ex, own->clubId, *request.SuccessorId, "#transfer");
            return ServerError::None;
        });
    });
}

// Chairman or vice decides on a join request to their own club, with Approve choosing between
// letting in and turning down.
Answer Approve(Exchange& ex) {
    return Respond<CL::ApproveRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        std::optional<Membership> own;
        if (std::int32_t code = NeedRole(ex, *request.PlayerId, own, {kChairman, kVice}); code != ServerError::None)
            return code;
        if (!request.TargetId) return ServerError::NoPermission;
        return InTransaction(ex.db(), [&] {
            // Name, avatar and level come from the stored request, because the message is from the
            // approver and not from the one who asked.
            Statement asked = ex.db().Prepare(
                "SELECT name, avatar, social_id, social_platform, level FROM pending WHERE club_id = ?1 AND "
                "player_id = ?2");
            asked.Bind(own->clubId, *request.TargetId);
            // Also the answer when another officer has already decided, or the player has since
            // joined or founded a club, as the request row is gone in those cases.
            if (!asked.Step()) return ServerError::NoPermission;
            // Copied out before Join, which deletes the pending row.
            Profile profile{asked.Text(0), asked.Text(1), asked.Text(2), static_cast<std::int32_t>(asked.Int(3)),
                            static_cast<std::int32_t>(asked.Int(4))};
            // Refusing removes the request to this club alone and works in a full club too, as the
            // limit is tested further down.
            if (!request.Approve) {
                ex.db().Prepare("DELETE FROM pending WHERE club_id = ?1 AND player_id = ?2")
                    .Bind(own->clubId, *request.TargetId)
                    .Run();
                AddOperation(ex, own->clubId, *request.TargetId, kRefused, *request.PlayerId);
                return ServerError::None;
            }
            // The request is kept, so it can be approved later when someone has left.
            if (MemberCount(ex, own->clubId) >= kMemberLimit) return ServerError::ClubIsFull;
            // A player who is meanwhile in another club is moved out of it by this.
            Join(ex, own->clubId, *request.TargetId, profile);
            AddOperation(ex, own->clubId, *request.TargetId, kApproved, *request.PlayerId);
            return ServerError::None;
        });
    });
}

// Expects the club id in column 0 of the current row. The record is read by its own query, so its
// rank is the place among all clubs and not the position in the list at hand.
std::optional<CL::Club> ListedClub(Exchange& ex, Statement& rows) {
    return ClubRecord(ex, rows.Text(0), false);
}

Answer Ranks(Exchange& ex) {
    return Respond<CL::RanksRequest, CL::RanksResponse>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        // Pages count from 1, and 0 or less is read as 1. Page 3 skips 20 clubs and shows places
        // 21 to 30.
        const std::int32_t page = std::clamp(request.Page, 1, 100000);
        reply.Page = page;
        reply.PageSize = kPageSize;
        reply.Clubs.emplace();
        // Sorted as ClubRecord ranks, by total level and then age, so the order of a page agrees
        // with the ranks shown in it. The two orderings have to be changed together.
        Statement rows = ex.db().Prepare(
            "SELECT c.club_id FROM clubs c LEFT JOIN members m ON m.club_id = c.club_id GROUP BY c.club_id "
            "ORDER BY coalesce(sum(m.level), 0) DESC, c.created LIMIT ?1 OFFSET ?2");
        rows.Bind(kPageSize, static_cast<std::int64_t>(page - 1) * kPageSize);
        while (rows.Step())
            if (auto club = ListedClub(ex, rows)) Append(reply.Clubs, std::move(*club));
        return ServerError::None;
    });
}

// Gathers what concerns the player in one reply: the own club with its members, invitations, join
// requests to decide and unread operations. It also answers players without a club, who get no
// Club but may have invitations and operations.
Answer MyClub(Exchange& ex) {
    return Respond<CL::MyClubRequest, CL::MyClubResponse>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        const std::string& playerId = *request.PlayerId;
        reply.State = 1;
        // Created before the queries, so that each list is present even if nothing is found for
        // it.
        reply.Invitations.emplace();
        reply.TemporaryMembers.emplace();
        reply.ClubOperationsToMe.emplace();
        auto own = MembershipOf(ex, playerId);
        if (own) reply.Club = ClubRecord(ex, own->clubId, true);
        // The inner join drops an invitation whose club has no row; the left join keeps one whose
        // inviter has no row in players, with empty name and avatar.
        Statement invitations = ex.db().Prepare(
            "SELECT i.club_id, c.icon, c.name, i.inviter_id, i.invite_time, coalesce(p.name, ''), "
            "coalesce(p.avatar, '') FROM invitations i JOIN clubs c ON c.club_id = i.club_id LEFT JOIN players p ON "
            "p.player_id = i.inviter_id WHERE i.target_id = ?1 ORDER BY i.invite_time");
        invitations.Bind(playerId);
        while (invitations.Step()) {
            CL::ClubInvitation invitation;
            invitation.ClubId = invitations.Text(0);
            invitation.ClubIcon = invitations.Text(1);
            invitation.ClubName = invitations.Text(2);
            CL::Invitation from;
            from.Inviter.emplace();
            from.Inviter->PlayerId = invitations.Text(3);
            from.Inviter->PlayerName = invitations.Text(5);
            from.Inviter->Avatar = invitations.Text(6);
            from.InviteTime = invitations.Int(4);
            // The reply allows several inviters per club, but the table keeps one row per club and
            // target, so this inner list gets a single entry.
            Append(invitation.Invitations, std::move(from));
            Append(reply.Invitations, std::move(invitation));
        }
        // Join requests go to those who may answer them.
        if (own && (own->role == kChairman || own->role == kVice)) {
            // The columns follow kMemberColumns so that MemberRecord can read them: the literal 4
            // stands in the role's place (kPending) and `asked` in that of the joining time.
            Statement pending = ex.db().Prepare(
                "SELECT player_id, name, avatar, social_id, social_platform, level, 4, asked FROM pending WHERE "
                "club_id = ?1 ORDER BY asked");
            pending.Bind(own->clubId);
            while (pending.Step()) Append(reply.TemporaryMembers, MemberRecord(pending, 0));
        }
        // The range 1 to 4 matches the operation constants at the top; a fifth kind would stay
        // unseen until it is widened. Listing does not mark anything as read, so an entry comes
        // back until ReadOperation is called for it.
        Statement operations = ex.db().Prepare(
            "SELECT club_id, club_icon, club_name, operation_id, operation, operate_time, operator_id, operator_name "
            "FROM operations WHERE target_id = ?1 AND read = 0 AND operation BETWEEN 1 AND 4 ORDER BY operate_time");
        operations.Bind(playerId);
        while (operations.Step()) {
            CL::ClubOperation operation;
            operation.ClubId = operations.Text(0);
            operation.ClubIcon = operations.Text(1);
            operation.ClubName = operations.Text(2);
            operation.OperationId = operations.Text(3);
            operation.Operation = static_cast<std::int32_t>(operations.Int(4));
            operation.OperateTime = operations.Int(5);
            operation.Operator.emplace();
            operation.Operator->PlayerId = operations.Text(6);
            operation.Operator->PlayerName = operations.Text(7);
            operation.Target.emplace();
            operation.Target->PlayerId = playerId;
            Append(reply.ClubOperationsToMe, std::move(operation));
        }
        return ServerError::None;
    });
}

// Open to players outside the club as well, with the member list and also for private clubs.
Answer ClubInfo(Exchange& ex) {
    return Respond<CL::ClubInfoRequest, CL::ClubInfoResponse>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = KnownClub(ex, request.ClubId); code != ServerError::None) return code;
        reply.Club = ClubRecord(ex, *request.ClubId, true);
        return ServerError::None;
    });
}

// Adds a line to the chat of the sender's club. The sender chooses the message id, which is what
// makes a repeated request recognisable.
Answer SendChat(Exchange& ex) {
    return Respond<CL::SendMessageToClubRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = InThatClub(ex, *request.PlayerId, request.ClubId); code != ServerError::None)
            return code;
        const std::string content = request.Content.value_or("");
        if (!IsValidUtf8(content) || Utf8Length(content) < 1 || Utf8Length(content) > kMaxChat ||
            !request.MessageId || request.MessageId->empty() || request.MessageId->size() > 64 ||
            !IsValidUtf8(*request.MessageId))
            return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            // Ids are compared within the club. The first text stored under an id stands; a repeat
            // is answered as done without being written.
            Statement seen = ex.db().Prepare("SELECT 1 FROM chat WHERE club_id = ?1 AND message_id = ?2");
            seen.Bind(*request.ClubId, *request.MessageId);
            if (seen.Step()) return ServerError::None;  // a resend after a lost reply
            auto author = MemberOf(ex, *request.PlayerId);
            AddChat(ex, *request.ClubId, *author, *request.MessageId, content, "");
            return ServerError::None;
        });
    });
}

// Lines newer than the ticks the client already has, oldest first and without the one at exactly
// that time. The strictly increasing times from NextChatTicks are what make it possible to
// continue from the last line received.
Answer LatestChat(Exchange& ex) {
    return Respond<CL::GetLatestClubMessageRequest, CL::GetMessageResponse>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = InThatClub(ex, *request.PlayerId, request.ClubId); code != ServerError::None)
            return code;
        reply.Messages.emplace();
        Statement rows = ex.db().Prepare(
            "SELECT author_id, author_name, author_avatar, author_level, author_role, content, template, ticks, "
            "message_id FROM chat WHERE club_id = ?1 AND ticks > ?2 ORDER BY ticks LIMIT ?3");
        rows.Bind(*request.ClubId, request.LatestTicks, kMaxChatReply);
        while (rows.Step()) {
            CL::Message message;
            message.Author.emplace();
            message.Author->PlayerId = rows.Text(0);
            message.Author->PlayerName = rows.Text(1);
            message.Author->Avatar = rows.Text(2);
            message.Author->Level = static_cast<std::int32_t>(rows.Int(3));
            message.Author->Role = static_cast<std::int32_t>(rows.Int(4));
            message.Content = rows.Text(5);
            message.Template = rows.Text(6);
            message.Ticks = rows.Int(7);
            message.MessageId = rows.Text(8);
            Append(reply.Messages, std::move(message));
        }
        return ServerError::None;
    });
}

// Sets the member's level, from which club totals and ranks are summed. With a highest level of
// 500, a score of 501 is accepted and 502 refused; a highest level of 0 turns the test off.
Answer Contribute(Exchange& ex) {
    return Respond<CL::ContributeRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = InThatClub(ex, *request.PlayerId, request.ClubId); code != ServerError::None)
            return code;
        // The score is the level the player is on: at most the one after the last shipped level.
        if (ex.context.highestLevel > 0 && request.Score > ex.context.highestLevel + 1) {
            std::fprintf(stderr, "kestova-backend: player %s claimed level %d of %d; refused\n",
                         request.PlayerId->c_str(), request.Score, ex.context.highestLevel);
            return ServerError::Cheating;
        }
        return InTransaction(ex.db(), [&] {
            // The score replaces the level and is not added to it, so it can also go down; a
            // negative one is stored as 0.
            ex.db().Prepare("UPDATE members SET level = ?2 WHERE player_id = ?1")
                .Bind(*request.PlayerId, std::max(0, request.Score))
                .Run();
            return ServerError::None;
        });
    });
}

// Marks one operation as read, so that MyClub stops listing it.
Answer ReadOperation(Exchange& ex) {
    return Respond<CL::ReadOperationRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (!request.OperationId || request.OperationId->empty()) return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            // The removed and the refused are no members, yet must be able to clear what they were told.
            Statement about = ex.db().Prepare(
                "SELECT club_id FROM operations WHERE operation_id = ?1 AND target_id = ?2");
            about.Bind(*request.OperationId, *request.PlayerId);
            // No row means an unknown id or one addressed to someone else. The code then depends
            // on the club id: an unknown club answers ClubNotFound, anything else NotInClub.
            if (!about.Step()) {
                if (request.ClubId && !request.ClubId->empty() && !ClubExists(ex, *request.ClubId))
                    return ServerError::ClubNotFound;
                return ServerError::NotInClub;
            }
            // The row is kept and merely flagged; MyClub filters on the flag.
            ex.db().Prepare("UPDATE operations SET read = 1 WHERE operation_id = ?1").Bind(*request.OperationId).Run();
            return ServerError::None;
        });
    });
}

// Carries a member's new name and avatar to the tables that hold copies of them.
Answer UpdateProfile(Exchange& ex) {
    return Respond<CL::ProfileRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (!MembershipOf(ex, *request.PlayerId)) return ServerError::NotInClub;
        auto name = PlayerName(request.PlayerName);
        if (!name) return ServerError::InvalidParameter;
        const std::string avatar = Avatar(request.PlayerAvatar);
        return InTransaction(ex.db(), [&] {
            // The four statements take the same three values in the same order, so one Bind serves
            // them all. A further table with copies of name and avatar can be added as another
            // line of this shape.
            for (const char* sql : {"UPDATE members SET name = ?2, avatar = ?3 WHERE player_id = ?1",
                                    "UPDATE pending SET name = ?2, avatar = ?3 WHERE player_id = ?1",
                                    "UPDATE chat SET author_name = ?2, author_avatar = ?3 WHERE author_id = ?1",
                                    "UPDATE players SET name = ?2, avatar = ?3 WHERE player_id = ?1"})
                ex.db().Prepare(sql).Bind(*request.PlayerId, *name, avatar).Run();
            // Asks and operations store the name without an avatar, hence their own statements
            // with two values.
            ex.db().Prepare("UPDATE asks SET player_name = ?2 WHERE player_id = ?1").Bind(*request.PlayerId, *name).Run();
            ex.db().Prepare("UPDATE operations SET operator_name = ?2 WHERE operator_id = ?1")
                .Bind(*request.PlayerId, *name)
                .Run();
            return ServerError::None;
        });
    });
}

// Clubs the player could join now, strongest first: the minimum level is met by the level sent,
// and there is a free place. The own club and the one named in the request are left out. Private
// clubs are included, where joining means asking.
Answer Recommend(Exchange& ex) {
    return Respond<CL::RecommendClubRequest, CL::RecommendClubResponse>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        reply.Clubs.emplace();
        auto own = MembershipOf(ex, *request.PlayerId);
        // A count of 0 or less still gives one club, and anything above 50 gives 50.
        const std::int32_t count = std::clamp(request.ResultCount, 1, 50);
        Statement rows = ex.db().Prepare(
            "SELECT c.club_id FROM clubs c LEFT JOIN members m ON m.club_id = c.club_id WHERE c.min_level <= ?1 AND "
            "c.club_id <> ?2 AND c.club_id <> ?3 GROUP BY c.club_id HAVING count(m.player_id) < ?4 "
            "ORDER BY coalesce(sum(m.level), 0) DESC, c.created LIMIT ?5");
        rows.Bind(request.Level, request.ClubId.value_or(""), own ? own->clubId : std::string(), kMemberLimit, count);
        while (rows.Step())
            if (auto club = ListedClub(ex, rows)) Append(reply.Clubs, std::move(*club));
        return ServerError::None;
    });
}

// Finds clubs whose name contains the text anywhere. The text is lower-cased as name_key was in
// Create, otherwise capitals typed by the player would depend on how LIKE treats case.
Answer Search(Exchange& ex) {
    return Respond<CL::SearchClubRequest, CL::SearchClubResponse>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        const std::string terms = Trim(request.ClubNameTerms.value_or(""));
        if (!IsValidUtf8(terms) || Utf8Length(terms) < 2 || Utf8Length(terms) > 32) return ServerError::InvalidParameter;
        // Literal: the pattern's own characters are escaped.
        std::string pattern = "%";
        for (char c : AsciiLower(terms)) {
            // Searching for "50%" gives the pattern %50\%%, where the escaped sign matches itself
            // and the outer ones match anything.
            if (c == '%' || c == '_' || c == '\\') pattern += '\\';
            pattern += c;
        }
        pattern += '%';
        reply.Clubs.emplace();
        Statement rows = ex.db().Prepare(
            "SELECT club_id FROM clubs WHERE name_key LIKE ?1 ESCAPE '\\' ORDER BY name_key LIMIT 50");
        rows.Bind(pattern);
        while (rows.Step())
            if (auto club = ListedClub(ex, rows)) Append(reply.Clubs, std::move(*club));
        return ServerError::None;
    });
}

// Opens a request for help in the player's own club, for up to 30 helpers and from one second to
// seven days.
Answer AskForHelp(Exchange& ex) {
    return Respond<CL::AskForHelpRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = InThatClub(ex, *request.PlayerId, request.ClubId); code != ServerError::None)
            return code;
        auto name = PlayerName(request.PlayerName);
        if (!name || request.RequiredCount < 1 || request.RequiredCount > kMemberLimit || request.Timeout < 1 ||
            request.Timeout > kMaxAskSeconds)
            return ServerError::InvalidParameter;
        for (const auto* text : {&request.Title, &request.Description})
            if (*text && (!IsValidUtf8(**text) || (*text)->size() > 128)) return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            // One open ask per player, whichever club it was made in. An ask that is full or past
            // its time no longer counts, so a new one can follow before ListHelp has cleared the
            // old.
            Statement open = ex.db().Prepare(
                "SELECT 1 FROM asks WHERE player_id = ?1 AND ends > ?2 AND responses < required");
            open.Bind(*request.PlayerId, ex.Now());
            if (open.Step()) return ServerError::NoPermission;
            // `ends` is a point in time in ticks: a time-out of 3600 seconds adds 36,000,000,000
            // to now. Responses start at 0 and are raised by GiveHelp.
            ex.db()
                .Prepare(
                    "INSERT INTO asks (help_id, club_id, player_id, player_name, title, description, required, "
                    "responses, ends) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 0, ?8)")
                .Bind(ex.context.NewId(), *request.ClubId, *request.PlayerId, *name, request.Title.value_or(""),
                      request.Description.value_or(""), request.RequiredCount,
                      ex.Now() + static_cast<std::int64_t>(request.Timeout) * kTicksPerSecond)
                .Run();
            return ServerError::None;
        });
    });
}

// Records one member's help for another's ask. The ask is looked up together with the club, so an
// id from a different club answers NotFound.
Answer GiveHelp(Exchange& ex) {
    return Respond<CL::GiveHelpRequest, BaseResponse>(ex, [&](auto& request, auto&) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = InThatClub(ex, *request.PlayerId, request.ClubId); code != ServerError::None)
            return code;
        if (!request.TargetHelpId || request.TargetHelpId->empty()) return ServerError::InvalidParameter;
        return InTransaction(ex.db(), [&] {
            Statement ask = ex.db().Prepare(
                "SELECT player_id, required, responses, ends, helpers FROM asks WHERE help_id = ?1 AND club_id = ?2");
            ask.Bind(*request.TargetHelpId, *request.ClubId);
            if (!ask.Step()) return ServerError::NotFound;
            // Refuses one's own ask, a full one and an expired one. An end equal to now already
            // counts as expired, which matches the `ends > now` used elsewhere.
            if (ask.Text(0) == *request.PlayerId || ask.Int(2) >= ask.Int(1) || ask.Int(3) <= ex.Now())
                return ServerError::NoPermission;
            // One help per member and ask; the row inserted in gives below is what a second
            // attempt runs into.
            Statement given = ex.db().Prepare("SELECT 1 FROM gives WHERE help_id = ?1 AND giver_id = ?2");
            given.Bind(*request.TargetHelpId, *request.PlayerId);
            if (given.Step()) return ServerError::NoPermission;
            // The givers as the clients read them: a JSON list of the members' id, name and picture.
            nlohmann::json helpers = engine::ParseBounded(engine::JsonKind::BackendReply, ask.Text(4));
            // Text that does not hold a list starts a new one, so push_back has an array to work
            // on.
            if (!helpers.is_array()) helpers = nlohmann::json::array();
            Statement giver = ex.db().Prepare("SELECT name, avatar FROM members WHERE player_id = ?1");
            giver.Bind(*request.PlayerId);
            const bool member = giver.Step();
            helpers.push_back({{"PlayerId", *request.PlayerId},
                               {"PlayerName", member ? giver.Text(0) : std::string()},
                               {"Avatar", member ? giver.Text(1) : std::string()}});
            ex.db().Prepare("INSERT INTO gives (help_id, giver_id) VALUES (?1, ?2)")
                .Bind(*request.TargetHelpId, *request.PlayerId)
                .Run();
            // The count and the list change in one statement, so the number of responses stays in
            // step with the helpers shown. The count is raised in SQL, while the list is rewritten
            // whole.
            ex.db().Prepare("UPDATE asks SET responses = responses + 1, helpers = ?2 WHERE help_id = ?1")
                .Bind(*request.TargetHelpId, helpers.dump())
                .Run();
            return ServerError::None;
        });
    });
}

// Lists the club's asks and then tidies up, so this read also writes. The order matters: first
// collect, then note what the asker has seen, then delete.
Answer ListHelp(Exchange& ex) {
    return Respond<CL::ListHelpRequest, CL::ListHelpResponse>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        if (std::int32_t code = InThatClub(ex, *request.PlayerId, request.ClubId); code != ServerError::None)
            return code;
        return InTransaction(ex.db(), [&] {
            reply.HelpList.emplace();
            // Open asks until their time-out; a full one also until its asker has seen it full.
            Statement rows = ex.db().Prepare(
                "SELECT player_id, player_name, title, description, required, help_id, responses, helpers FROM asks "
                "WHERE club_id = ?1 AND (ends > ?2 OR (responses >= required AND asker_saw_full = 0)) ORDER BY ends");
            rows.Bind(*request.ClubId, ex.Now());
            while (rows.Step()) {
                CL::AskForHelp ask;
                ask.PlayerId = rows.Text(0);
                ask.ClubId = *request.ClubId;
                ask.PlayerName = rows.Text(1);
                ask.Title = rows.Text(2);
                ask.Description = rows.Text(3);
                ask.RequiredCount = static_cast<std::int32_t>(rows.Int(4));
                ask.HelpId = rows.Text(5);
                ask.ResponseCount = static_cast<std::int32_t>(rows.Int(6));
                ask.Helper = rows.Text(7);
                Append(reply.HelpList, std::move(ask));
            }
            // Affects just the caller's own asks. An ask that filled up and ran out stays listed
            // until its asker calls this; other members' calls leave the flag alone.
            ex.db()
                .Prepare("UPDATE asks SET asker_saw_full = 1 WHERE club_id = ?1 AND player_id = ?2 AND responses >= required")
                .Bind(*request.ClubId, *request.PlayerId)
                .Run();
            // Gives go first, as they are found through the asks deleted next, and both conditions
            // must stay the same. There is no club filter, so expired asks of other clubs are
            // cleared too. An expired ask with 5 of 5 responses is kept until the flag above is
            // set, which may be in this same call.
            ex.db().Prepare("DELETE FROM gives WHERE help_id IN (SELECT help_id FROM asks WHERE ends <= ?1 AND "
                            "(responses < required OR asker_saw_full = 1))")
                .Bind(ex.Now())
                .Run();
            ex.db().Prepare("DELETE FROM asks WHERE ends <= ?1 AND (responses < required OR asker_saw_full = 1)")
                .Bind(ex.Now())
                .Run();
            return ServerError::None;
        });
    });
}

// Quests and the club room ranking: nothing to offer.
template <class Request, class Reply>
Answer Empty(Exchange& ex) {
    return Respond<Request, Reply>(ex, [&](auto& request, auto& reply) {
        if (std::int32_t code = ex.Authorize(request.PlayerId); code != ServerError::None) return code;
        // One template serves four reply types: each line is compiled just for a reply that has
        // the field, so lists are present but empty and the others are skipped.
        if constexpr (requires { reply.State; }) reply.State = 1;
        if constexpr (requires { reply.QuestList; }) reply.QuestList.emplace();
        if constexpr (requires { reply.TopPlayers; }) reply.TopPlayers.emplace();
        if constexpr (requires { reply.RewardTable; }) reply.RewardTable.emplace();
        return ServerError::None;
    });
}

}  // namespace

// Sends a command number to its handler, which reads the request and authorizes the player itself;
// nothing is checked here beforehand. A new command needs a case, as unlisted numbers end in
// NoSuchCommand.
Answer ServeClub(Exchange& ex, int command) {
    switch (command) {
        case 401: return Create(ex);
        case 402: return Modify(ex);
        case 403: return Assign(ex);
        case 404: return Invite(ex);
        case 405:
            // 405 and 406 have different request types but one body, told apart by the last
            // argument: false asks to join, true accepts an invitation.
            return Respond<CL::RequestRequest, CL::RequestResponse>(
                ex, [&](auto& request, auto& reply) { return JoinOrAsk(ex, request, reply, false); });
        case 406:
            return Respond<CL::AcceptRequest, CL::RequestResponse>(
                ex, [&](auto& request, auto& reply) { return JoinOrAsk(ex, request, reply, true); });
        case 407: return Reject(ex);
        case 408: return Remove(ex);
        case 409: return Leave(ex);
        case 410: return Ranks(ex);
        case 411: return MyClub(ex);
        case 412: return ClubInfo(ex);
        case 416: return SendChat(ex);
        case 417: return LatestChat(ex);
        case 419: return Approve(ex);
        case 420: return Contribute(ex);
        case 421: return ReadOperation(ex);
        case 423: return Recommend(ex);
        case 424: return UpdateProfile(ex);
        case 426: return Search(ex);
        case 427: return Transfer(ex);
        case 501: return AskForHelp(ex);
        case 502: return GiveHelp(ex);
        case 503: return ListHelp(ex);
        case 601:
            // There are no quests to contribute to, so an authorized player gets NotFound, while a
            // failed authorization keeps its own code.
            return Respond<CL::ContributeQuestRequest, CL::ContributeQuestResponse>(ex, [&](auto& request, auto&) {
                const std::int32_t code = ex.Authorize(request.PlayerId);
                return code != ServerError::None ? code : ServerError::NotFound;
            });
        case 602: return Empty<CL::ListHelpRequest, CL::ListQuestResponse>(ex);
        case 203: return Empty<CL::ClubLeaderboardRequest, CL::ClubLeaderboardListResponse>(ex);
        case 204: return Empty<CL::ClubLeaderboardRequest, CL::ClubLeaderboardRewardResponse>(ex);
        case 205: return Empty<CL::ClubLeaderboardRequest, Zandrell::ProtoData::Leaderboard::LeaderboardStateResponse>(ex);
        default: return NoSuchCommand();
    }
}

}  // namespace kestova::server
