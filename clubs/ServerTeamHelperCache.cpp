// The club client's saved-game parts: chat cache, help asks and rewards, inbox rows, quests and room rewards.
#include <algorithm>
#include <charconv>
#include <cmath>

#include <nlohmann/json.hpp>

#include "clubs/ClubHooks.h"
#include "clubs/ClubRecords.h"
#include "clubs/ServerTeamHelper.h"
#include "clubs/ServerTeamRequests.h"
#include "economy/BoosterHelper.h"
#include "economy/PackageString.h"
#include "engine/core/JsonLimits.h"
#include "engine/core/Log.h"
#include "engine/platform/Device.h"
#include "framework/DateTimeExtensions.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/SavedValue.h"
#include "framework/backend/ApiHelper.h"
#include "framework/backend/ServerHelper.h"
#include "protocol/BaseResponse.h"
#include "protocol/ProtoDataUtility.h"
#include "social/players/CityPlayerHelper.h"

namespace kestova {

namespace {

using namespace club_records;
using namespace club_requests;

using Zandrell::ProtoData::BaseResponse;
using Ordered = nlohmann::ordered_json;

// Keeps the club client's local state in step with server replies and turns it into chat lines,
// inbox rows and a badge count. Requests go out through Post; a reply handler then updates either
// the groups saved in GameDataHelper or members such as clubResponse_, and several paths fire an
// event so that listeners read the state again. Saved lists are edited as copies and written back
// whole. Each saved reward has a flag beside it that outlives the reward record, so a repeated
// reply does not pay twice. GetMessage and GetNumber filter the same data and need to be changed
// together.
const engine::Clock& RunClock() { return engine::World::Current()->clock(); }

// Returns a copy, so a caller that edits the list must hand it back with SetGroupValue or the edit
// is lost. A missing value is normal and reads as empty without a log line; a value of another
// type is logged first.
Json SavedArray(const std::string& group, const std::string& key) {
    Json v = GameDataHelper::Get().GetGroupValue(group, key, Json());
    if (v.is_null()) return Json::array();
    if (!v.is_array()) {
        engine::LogError("Clubs: \"" + group + "\"/\"" + key + "\" is not a list; read as empty");
        return Json::array();
    }
    return v;
}

std::string Format(const std::string& key, const std::vector<std::string>& args) {
    return LocalizationHelper::Format(Localized(key), args);
}

// Absent text is stored as JSON null and not as "", so the two can still be told apart in the
// saved record.
Json NullOr(const std::optional<std::string>& s) { return s ? Json(*s) : Json(nullptr); }
Ordered OrderedNullOr(const std::optional<std::string>& s) { return s ? Ordered(*s) : Ordered(nullptr); }

// A missing key, a null and a value of another type all read as absent, which mirrors
// OrderedNullOr: a field written as null comes back as nullopt.
std::optional<std::string> TextOf(const Ordered& object, const char* key) {
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A record's "RewardCount": the saved game keeps numbers as doubles; anything else reads 0.
std::int64_t RewardCountOf(const Json& record) {
    // The object test has to come first, because value() throws on JSON that is not an object.
    const Json v = record.is_object() ? record.value("RewardCount", Json()) : Json();
    if (!v.is_number()) return 0;
    const double d = v.get<double>();
    // The bounds lie just inside the 64-bit range of about 9.22e18 either way, since llround has
    // no defined result beyond it. The test is written as a negated "inside" so that NaN, which
    // fails every comparison, also reads 0.
    if (!(d > -9.2e18 && d < 9.2e18)) return 0;
    return static_cast<std::int64_t>(std::llround(d));
}

// The own reward records' keys share the group with "Numbers"; an id equal to it would overwrite the list.
constexpr const char* kHelpGroup = "Club_Help";
constexpr const char* kHelpNumbers = "Numbers";
// Holds "Stage" and one flag per rank id. The reward records themselves sit in another group,
// "Leaderboard", under "Rewards".
constexpr const char* kBoardGroup = "LeaderboardRewards";

// A row that would name nobody, or answer nobody, is not shown or counted.
bool NamesAPlayer(const std::optional<Club::Member>& member) {
    return member && !Text(member->PlayerId).empty();
}

// The name a row shows: a player without one reads as every nameless player does.
std::string ShownName(const Club::Member& member) {
    CityPlayer player;
    player.name = Text(member.PlayerName);
    return player.GetName();
}

// True as soon as one inviter can be named, so an invitation with an empty list, or with nameless
// inviters throughout, adds nothing to the badge.
bool InvitesByName(const Club::ClubInvitation& invitation) {
    const auto each = Items(invitation.Invitations);
    return std::any_of(each.begin(), each.end(),
                       [](const Club::Invitation& one) { return NamesAPlayer(one.Inviter); });
}

// Operations 2 to 4 name the member who made them.
bool NamesItsOperator(const Club::ClubOperation& op) {
    // Operations outside that range pass without an operator; GetMessage then works with an empty
    // operator name, which the title for operation 1 does not use.
    return op.Operation < 2 || op.Operation > 4 || NamesAPlayer(op.Operator);
}

void LogNameless(const char* what) {
    engine::LogWarning(std::string("Clubs: ") + what + " names no player; not shown");
}

}  // namespace

// ---- chat ----

std::string ServerTeamHelper::TicksToText(std::int64_t ticks) {
    // Ticks taken from a server message may lie outside the calendar: a negative count becomes 0
    // and one past kMaxTicks becomes kMaxTicks, so the formatter is given a date in range.
    ticks = std::clamp<std::int64_t>(ticks, 0, engine::DateTime::kMaxTicks);
    return DateTimeExtensions::ToRoundTrip(engine::DateTime{ticks, engine::DateTimeKind::Unspecified}, RunClock());
}

// Text that does not parse gives 0, the lowest count TicksToText writes, so such a message sorts
// ahead of the dated ones in MergeChat.
std::int64_t ServerTeamHelper::TextToTicks(const std::string& text) {
    auto date = DateTimeExtensions::ParseRoundTrip(text, RunClock());
    return date ? date->ticks : 0;
}

namespace {

// The mark is kept as decimal text. The saved game holds numbers as doubles, which are exact for
// whole numbers only up to 2^53, about 9.0e15, and a larger tick count could lose its last digits.
// A mark that is missing or not text reads 0.
std::int64_t LatestTicks(const std::string& clubId) {
    Json v = GameDataHelper::Get().GetGroupValue(ServerTeamHelper::ChatGroup(clubId), "_latestTicks", Json());
    if (!v.is_string()) return 0;
    const std::string text = v.get<std::string>();
    std::int64_t ticks = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), ticks);
    // from_chars stops at the first character that is not a digit without reporting an error, so
    // the end pointer is checked too: "12a" would otherwise read as 12. A number too large for 64
    // bits comes back as an error and also reads 0.
    if (error != std::errc() || end != text.data() + text.size()) {
        engine::LogWarning("Clubs: chat mark \"" + text + "\" is not a tick count; read as 0");
        return 0;
    }
    return ticks;
}

// Each element of "content" is a string that itself holds one JSON object, in the form WriteChat
// produces. A line that does not fit is left out of the result, and the next merge that adds a
// message writes the cache back without it.
std::vector<Club::Message> ReadChats(const std::string& clubId) {
    std::vector<Club::Message> out;
    const Json content = SavedArray(ServerTeamHelper::ChatGroup(clubId), "content");
    for (const Json& element : content) {
        // Starts out as null, so an element that is not a string fails the object test below in
        // the same way as text that does not hold an object.
        Ordered object;
        if (element.is_string()) object = engine::ParseBoundedOrdered(engine::JsonKind::SavedGame, element.get<std::string>());
        if (!object.is_object()) {
            engine::LogError("Clubs: a cached chat line of " + clubId + " is not a message; dropped");
            continue;
        }
        Club::Message message;
        message.Content = TextOf(object, "Content");
        message.Template = TextOf(object, "Template");
        message.Ticks = ServerTeamHelper::TextToTicks(TextOf(object, "Ticks").value_or(""));
        message.MessageId = TextOf(object, "MessageId");
        // The author is filled in even when the three fields are null, so a message saved without
        // an author comes back with an empty one.
        Club::Member author;
        author.PlayerId = TextOf(object, "PlayerId");
        author.PlayerName = TextOf(object, "PlayerName");
        author.Avatar = TextOf(object, "Avatar");
        message.Author = author;
        out.push_back(std::move(message));
    }
    return out;
}

// The counterpart of ReadChats: the keys must match there, and a message field that is not written
// here is gone once the message has passed through the cache. The author's fields are stored flat
// beside the message's own.
std::string WriteChat(const Club::Message& m) {
    Ordered object = Ordered::object();
    object["Content"] = OrderedNullOr(m.Content);
    object["Template"] = OrderedNullOr(m.Template);
    object["Ticks"] = ServerTeamHelper::TicksToText(m.Ticks);
    object["MessageId"] = OrderedNullOr(m.MessageId);
    const Club::Member* author = m.Author ? &*m.Author : nullptr;
    object["PlayerId"] = author ? OrderedNullOr(author->PlayerId) : Ordered(nullptr);
    object["PlayerName"] = author ? OrderedNullOr(author->PlayerName) : Ordered(nullptr);
    object["Avatar"] = author ? OrderedNullOr(author->Avatar) : Ordered(nullptr);
    return object.dump();
}

}  // namespace

// Parses the saved cache anew on every call and sends no request; a refresh is up to
// GetLatestClubMessage. Without an own club the list is empty.
std::vector<Club::Message> ServerTeamHelper::GetChats() const {
    const Club::Club* club = OwnClub();
    if (!club) return {};
    return ReadChats(Text(club->ClubId));
}

// The sent message is not put into the cache here. On success the latest messages are fetched, and
// it arrives through MergeChat like those of other members, with the ticks and id the server
// reports.
void ServerTeamHelper::SendClubMessage(const std::string& clubId, const std::string& messageId,
                                       const std::string& content,
                                       Completion done) {
    auto request = Header<Club::SendMessageToClubRequest>();
    CityPlayer& me = CityPlayerHelper::Get().GetCurrentPlayer();
    request.PlayerName = me.GetName();
    request.Avatar = me.avatar;
    request.SocialId = me.socialId;
    request.SocialPlatform = me.socialPlatform;
    request.ClubId = clubId;
    request.MessageId = messageId;
    request.Content = content;
    Post<BaseResponse>(*this, 416, request, [this, clubId, done](bool ok, std::optional<BaseResponse> reply) {
        // Runs before the refresh is requested, so the callback cannot rely on finding the new
        // message in GetChats yet. It is told of failures as well, and may be empty.
        if (done) done(ok);
        if (ok) GetLatestClubMessage(clubId);
        ErrorCodeNotInClub(CodeOf(reply));
    });
}

void ServerTeamHelper::GetLatestClubMessage(const std::string& clubId) {
    auto request = Header<Club::GetLatestClubMessageRequest>();
    request.ClubId = clubId;
    // The mark MergeChat stored for this same club; a club without one sends 0.
    request.LatestTicks = LatestTicks(clubId);
    Post<Club::GetMessageResponse>(*this, 417, request,
                                   [this, clubId](bool ok, std::optional<Club::GetMessageResponse> reply) {
                                       if (!ok) {
                                           ErrorCodeNotInClub(CodeOf(reply));
                                           return;
                                       }
                                       MergeChat(clubId, Items(reply->Messages));
                                       ErrorCodeNotInClub(CodeOf(reply));
                                   });
}

// Adds the messages whose MessageId is not in the cache yet and writes the whole list back in time
// order. With A and B cached and a reply of B and C, the cache becomes A, B, C and listeners are
// told once.
void ServerTeamHelper::MergeChat(const std::string& clubId, const std::vector<Club::Message>& messages) {
    if (messages.empty()) return;
    // The cache of the club the request was made for, even if the own club changed meanwhile.
    std::vector<Club::Message> cached = ReadChats(clubId);
    // Reading front() relies on the empty check above. The highest count is searched for, so the
    // order of the reply does not matter: ticks of 30, 50 and 40 store the mark "50".
    std::int64_t latest = messages.front().Ticks;
    for (const auto& m : messages) latest = std::max(latest, m.Ticks);
    auto& saved = GameDataHelper::Get();
    const std::string group = ChatGroup(clubId);
    saved.SetGroupValue(group, "_latestTicks", std::to_string(latest));
    std::vector<Club::Message> fresh;
    for (const auto& m : messages) {
        const bool known = std::any_of(cached.begin(), cached.end(), [&](const Club::Message& c) {
            return c.MessageId == m.MessageId;
        });
        if (!known) fresh.push_back(m);
    }
    // With nothing new the list is not rewritten and no event fires, but the mark above has been
    // set all the same.
    if (fresh.empty()) return;
    cached.insert(cached.end(), fresh.begin(), fresh.end());
    // The sort is stable, so messages with equal ticks keep their order: cached ones stay ahead of
    // fresh ones, because the fresh ones were appended behind them.
    std::stable_sort(cached.begin(), cached.end(), [](const auto& a, const auto& b) { return a.Ticks < b.Ticks; });
    Json content = Json::array();
    for (const auto& m : cached) content.push_back(WriteChat(m));
    saved.SetGroupValue(group, "content", std::move(content));
    saved.Save();
    onChatChanged.Invoke();
}

// ---- lives help ----

void ServerTeamHelper::AskForHelp(const std::string& teamId, const std::string& title, const std::string& description,
                                  std::int32_t requiredCount, std::int32_t timeout) {
    auto request = Header<Club::AskForHelpRequest>();
    request.PlayerName = CityPlayerHelper::Get().GetCurrentPlayer().GetName();
    request.Title = title;
    request.Description = description;
    request.RequiredCount = requiredCount;
    request.ClubId = teamId;
    request.Timeout = timeout;
    Post<BaseResponse>(*this, 501, request, [this](bool ok, std::optional<BaseResponse> reply) {
        if (ok) {
            // The wait is stored as its end, counted from the server helper's time: with
            // AskHelperDelayHours at 4, an ask at 10:00 stores 14:00. This happens only on
            // success, so a failed ask leaves the earlier value untouched.
            const engine::DateTime until = ServerHelper::Now().AddHours(config().AskHelperDelayHours);
            GameDataHelper::Get().SetGroupValue("help", "delayTime", DateTimeExtensions::ToRoundTrip(until, RunClock()));
            GameDataHelper::Get().Save();
            ListHelp();
            onAskedChanged.Invoke();
        }
        ErrorCodeNotInClub(CodeOf(reply));
    });
}

void ServerTeamHelper::GiveHelp(const std::string& teamId, const std::string& targetPlayerId,
                                const std::string& targetHelpId) {
    auto request = Header<Club::GiveHelpRequest>();
    CityPlayer& me = CityPlayerHelper::Get().GetCurrentPlayer();
    request.PlayerName = me.GetName();
    request.Avatar = me.avatar;
    request.ClubId = teamId;
    request.TargetPlayerId = targetPlayerId;
    request.TargetHelpId = targetHelpId;
    Post<BaseResponse>(*this, 502, request, [this, targetHelpId](bool ok, std::optional<BaseResponse> reply) {
        if (ok) {
            // The list is read when the reply arrives and not when the request is sent, so the
            // replies to two helps given in quick succession each add to what the other stored. It
            // is written before ListHelp, so listeners to the refreshed list already get false
            // from IsAsking for this id.
            Json ids = SavedArray("help", "ids");
            ids.push_back(targetHelpId);
            GameDataHelper::Get().SetGroupValue("help", "ids", std::move(ids));
            GameDataHelper::Get().Save();
            ListHelp();
        }
        ErrorCodeNotInClub(CodeOf(reply));
    });
}

void ServerTeamHelper::ListHelp() {
    const Club::Club* club = OwnClub();
    if (!club) return;
    auto request = Header<Club::ListHelpRequest>();
    request.ClubId = club->ClubId;
    Post<Club::ListHelpResponse>(*this, 503, request,
                                 [this](bool ok, std::optional<Club::ListHelpResponse> reply) {
                                     if (ok) OnHelpList(Items(reply->HelpList));
                                     ErrorCodeNotInClub(CodeOf(reply));
                                 });
}

// Passes the complete list on to listeners first, then turns the player's own fulfilled asks into
// reward records. The server may list the same ask again later, so the flag stored under its
// HelpId is what stops a second reward, even once the record has been collected and removed.
void ServerTeamHelper::OnHelpList(const std::vector<Club::AskForHelp>& asks) {
    onAskListChanged.Invoke(asks);
    auto& saved = GameDataHelper::Get();
    Json numbers = SavedArray(kHelpGroup, kHelpNumbers);
    const std::string me = saved.GetPlayerId();
    for (const auto& ask : asks) {
        if (Text(ask.PlayerId) != me) continue;
        // Only an ask answered exactly as often as it asked is fulfilled.
        if (ask.RequiredCount <= 0 || ask.ResponseCount != ask.RequiredCount) continue;
        const std::string id = Text(ask.HelpId);
        if (id.empty() || id == kHelpNumbers) {
            engine::LogError("Clubs: an ask with the id \"" + id + "\" is skipped");
            continue;
        }
        const Json flag = saved.GetGroupValue(kHelpGroup, id, Json());
        // The flag reads backwards: false means the reward was already recorded, while a missing
        // flag lets the ask through. An ask with 5 of 5 answers finds no flag the first time,
        // stores false and gets a record; when it is listed again it stops here.
        if (flag.is_boolean() && !flag.get<bool>()) continue;
        saved.SetGroupValue(kHelpGroup, id, false);
        Json record = Json::object();
        record["HelpId"] = id;
        record["Platform"] = NullOr(ask.Platform);
        record["Channel"] = NullOr(ask.Channel);
        record["AppVersion"] = NullOr(ask.AppVersion);
        record["Group"] = NullOr(ask.Group);
        record["PlayerId"] = NullOr(ask.PlayerId);
        record["ClubId"] = NullOr(ask.ClubId);
        record["PlayerName"] = NullOr(ask.PlayerName);
        record["Title"] = NullOr(ask.Title);
        record["Description"] = NullOr(ask.Description);
        record["RequiredCount"] = ask.RequiredCount;
        record["ResponseCount"] = ask.ResponseCount;
        // The amount is fixed when the record is made, so a later change of the config does not
        // alter rewards that are already waiting.
        record["RewardCount"] = config().HelpLifeRewardCount;
        numbers.push_back(std::move(record));
    }
    // The flags and the list are both set before the one Save. A flag stored without its record
    // would lose the reward, because the next list would skip the ask.
    saved.SetGroupValue(kHelpGroup, kHelpNumbers, std::move(numbers));
    saved.Save();
    onMessageChanged.Invoke();
}

// True until GiveHelp has stored this id, so it tells whether this player may still answer the
// ask, not whether the ask is fulfilled. An empty list gives true, and entries that are not text
// are ignored.
bool ServerTeamHelper::IsAsking(const std::string& helpId) const {
    const Json ids = SavedArray("help", "ids");
    return std::none_of(ids.begin(), ids.end(), [&](const Json& v) { return v.is_string() && v.get<std::string>() == helpId; });
}

// lifeNumber is what remains in the record, not what is taken from it: 2 leaves a record worth 2
// lives, while 0 or less removes it. The change is not saved here, so the caller has to see to a
// Save.
void ServerTeamHelper::RemoveHelpReward(const std::string& helpId, std::int64_t lifeNumber) {
    Json numbers = SavedArray(kHelpGroup, kHelpNumbers);
    for (auto it = numbers.begin(); it != numbers.end(); ++it) {
        if (!it->is_object() || SavedValue::ToText(it->value("HelpId", Json())) != helpId) continue;
        if (lifeNumber <= 0) numbers.erase(it);
        else (*it)["RewardCount"] = lifeNumber;
        // Leaving the loop is required, since erase makes the iterator invalid.
        break;
    }
    GameDataHelper::Get().SetGroupValue(kHelpGroup, kHelpNumbers, std::move(numbers));
    onMessageChanged.Invoke();
}

// Returns false when nothing was taken, either because no record has this id or because the player
// has no use for lives now. It returns true once the record was shrunk or removed.
bool ServerTeamHelper::CollectHelpReward(const std::string& helpId) {
    // The record pointer below points into this copy, so the copy must stay alive and unchanged
    // while it is used. RemoveHelpReward works on a copy of its own.
    const Json numbers = SavedArray(kHelpGroup, kHelpNumbers);
    const Json* record = nullptr;
    for (const Json& r : numbers)
        if (r.is_object() && SavedValue::ToText(r.value("HelpId", Json())) == helpId) record = &r;
    if (!record) return false;
    const std::int64_t reward = RewardCountOf(*record);
    if (reward <= 0) {
        engine::LogError("Clubs: the help reward " + helpId + " holds no lives; removed");
        RemoveHelpReward(helpId, 0);
        // No grant follows in this case, so the removal has to be saved here.
        GameDataHelper::Get().Save();
        return true;
    }
    auto inventory = BoosterHelper::Inventory();
    const std::int64_t lives = inventory->GetBoosterNumber("booster_life");
    // Past this test there is room for at least one life, so the amount granted below is at least
    // 1.
    if (lives >= config().Life_Max || inventory->IsFreeing("booster_life")) {
        Toast("inbox_dont_collect_life");
        return false;
    }
    // Grants no more than fits and leaves the rest in the record. With Life_Max at 5, 3 lives held
    // and a reward of 4, 2 are granted and the record keeps 2 for a later collect.
    const std::int64_t granted = std::min<std::int64_t>(std::min<std::int64_t>(reward, INT32_MAX), config().Life_Max - lives);
    ClubHooks::Get().CloseInbox();
    // The record shrinks first: the grant's own save then stores the lives and the record together.
    RemoveHelpReward(helpId, reward - granted);
    BoosterHelper::ShowBoosters(BoosterConfig{"booster_life", granted, 0}, {});
    return true;
}

// ---- inbox rows and badge ----

std::string ServerTeamHelper::ColoredName(const std::string& colour, const std::string& name) {
    // An invisible zero-width space after each "<" keeps a typed tag from opening or closing one.
    std::string plain;
    // Going byte by byte is fine for UTF-8 names, because "<" does not occur inside a multi-byte
    // character. Only the name is treated this way; the colour goes into the tag as given, so it
    // must not come from player input.
    for (char c : name) plain += c == '<' ? std::string("<\u200B") : std::string(1, c);
    return "<color=" + colour + ">" + plain + "</color>";
}

// Builds the rows in a fixed order: help rewards, invitations, club operations, join requests. It
// is not a pure read, because an operation 1 that does not concern this player is reported to the
// server as read along the way.
std::vector<ClubInboxRow> ServerTeamHelper::GetMessage() {
    std::vector<ClubInboxRow> rows;
    for (const Json& record : SavedArray(kHelpGroup, kHelpNumbers)) {
        if (!record.is_object()) continue;
        const std::string id = SavedValue::ToText(record.value("HelpId", Json())).value_or("");
        ClubInboxRow row;
        row.icon = "inbox_heart_in";
        row.icon_title = "x" + std::to_string(RewardCountOf(record));
        row.title = Localized("inbox_title_club_help_reward");
        row.message = Localized("inbox_message_club_help_reward");
        row.buttons.push_back(
            {Localized("btn_collect"), "inbox_green_btn", [this, id] { return CollectHelpReward(id); }});
        rows.push_back(std::move(row));
    }
    // Help rewards come from the saved game and can be shown without club data; the remaining rows
    // need the server's response.
    if (!clubResponse_) return rows;
    // The invitation, operation and join buttons hold this handle, as they may be pressed long
    // after the rows were built. If the helper is gone by then, the press does nothing and returns
    // true.
    engine::Handle<ServerTeamHelper> self(this);
    for (const auto& invitation : Items(clubResponse_->Invitations)) {
        const std::string clubId = Text(invitation.ClubId);
        for (const auto& one : Items(invitation.Invitations)) {
            if (!NamesAPlayer(one.Inviter)) {
                LogNameless("an invitation");
                continue;
            }
            const std::string inviter = Text(one.Inviter->PlayerId);
            ClubInboxRow row;
            row.icon = Text(invitation.ClubIcon);
            row.title = Format("inbox_invitation_join_club",
                               {ServerTeamHelper::ColoredName("green", ShownName(*one.Inviter)),
                                ServerTeamHelper::ColoredName("green", Text(invitation.ClubName))});
            // Either answer removes all invitations of this club and not just this inviter's: when
            // two members of one club invited the player, answering one row clears both. The list
            // is read again at the press, since the response may have been replaced since. The
            // event fires before the request goes out, so the row can disappear without waiting
            // for the server.
            auto answer = [self, clubId, inviter](bool accept) {
                if (!self) return true;
                auto list = Items(self->clubResponse_ ? self->clubResponse_->Invitations : std::nullopt);
                if (self->clubResponse_) {
                    std::erase_if(list, [&](const Club::ClubInvitation& c) { return Text(c.ClubId) == clubId; });
                    Put(self->clubResponse_->Invitations, list);
                }
                self->onMessageChanged.Invoke();
                if (accept)
                    self->Accept(clubId, inviter);
                else
                    self->Reject(clubId, inviter);
                return true;
            };
            row.buttons.push_back(
                {Localized("btn_accept"), "inbox_green_btn", [answer] { return answer(true); }});
            row.buttons.push_back({"<u>" + Localized("btn_refuse") + "</u>", "inbox_gray_line_btn",
                                   [answer] { return answer(false); }});
            rows.push_back(std::move(row));
        }
    }
    for (const auto& op : Items(clubResponse_->ClubOperationsToMe)) {
        const std::string clubId = Text(op.ClubId);
        const std::string operationId = Text(op.OperationId);
        const std::string target = op.Target ? Text(op.Target->PlayerId) : std::string();
        if (!NamesItsOperator(op)) {
            LogNameless("a club operation");
            continue;
        }
        const std::string operatorName = op.Operator ? ShownName(*op.Operator) : std::string();
        std::string title;
        switch (op.Operation) {
        case 1:
            // Shown only to the target of the operation while that player is chairman of this very
            // club. Otherwise it is marked as read on the server and gets no row. GetNumber
            // applies the same three conditions.
            if (!(IsChairman() && IsMyTeam(clubId) && IsMySelf(target))) {
                ReadOperation(clubId, operationId, IsMySelf(target));
                continue;
            }
            title = Format("inbox_role_upgrade_to_chairman_in_club", {ServerTeamHelper::ColoredName("green", Text(op.ClubName))});
            break;
        case 2:
            title = Format("inbox_player_fire_from_club", {ServerTeamHelper::ColoredName("red", operatorName), ServerTeamHelper::ColoredName("red", Text(op.ClubName))});
            break;
        case 3:
            title = Format("inbox_player_approve_join_club",
                           {ServerTeamHelper::ColoredName("green", operatorName), ServerTeamHelper::ColoredName("green", Text(op.ClubName))});
            break;
        case 4:
            title = Format("inbox_player_reject_from_club", {ServerTeamHelper::ColoredName("red", operatorName), ServerTeamHelper::ColoredName("red", Text(op.ClubName))});
            break;
        default:
            // No row, but the badge still counts it.
            continue;
        }
        // Only an approved join leads on to JoinClubTipScene after the OK button; the other
        // operations just close their row.
        const bool reopen = op.Operation == 3;
        ClubInboxRow row;
        row.icon = Text(op.ClubIcon);
        row.title = title;
        row.buttons.push_back({Localized("btn_ok"), "inbox_green_btn", [self, clubId, operationId, reopen] {
                                   if (!self) return true;
                                   if (self->clubResponse_) {
                                       // The operation is looked up again by both ids at the
                                       // press, because the list may have changed since the row
                                       // was built. If it is no longer there, nothing is removed,
                                       // but the event and the read request still follow.
                                       auto ops = Items(self->clubResponse_->ClubOperationsToMe);
                                       auto it = std::find_if(ops.begin(), ops.end(), [&](const Club::ClubOperation& o) {
                                           return Text(o.OperationId) == operationId && Text(o.ClubId) == clubId;
                                       });
                                       if (it != ops.end()) {
                                           ops.erase(it);
                                           Put(self->clubResponse_->ClubOperationsToMe, ops);
                                       }
                                   }
                                   self->onMessageChanged.Invoke();
                                   self->ReadOperation(clubId, operationId, true);
                                   if (reopen) self->JoinClubTipScene();
                                   return true;
                               }});
        rows.push_back(std::move(row));
    }
    // Join requests are addressed to the player's own club, so they all share its icon, which is
    // empty without a club.
    const std::string ownIcon = OwnClub() ? Text(OwnClub()->ClubIcon) : std::string();
    for (const auto& member : Items(clubResponse_->TemporaryMembers)) {
        const std::string id = Text(member.PlayerId);
        if (id.empty()) {
            LogNameless("a join request");
            continue;
        }
        ClubInboxRow row;
        row.icon = ownIcon;
        row.title = Format("inbox_response_join_club",
                           {ServerTeamHelper::ColoredName("green", ShownName(member)),
                            ServerTeamHelper::ColoredName("green", std::to_string(member.Level))});
        // Takes the one applicant out of the local list and notifies listeners before the server
        // is asked, as with invitations. Acceptance and refusal both go through Approve, told
        // apart by the flag.
        auto answer = [self, id](bool approve) {
            if (!self) return true;
            if (self->clubResponse_) {
                auto list = Items(self->clubResponse_->TemporaryMembers);
                auto it = std::find_if(list.begin(), list.end(), [&](const Club::Member& m) { return Text(m.PlayerId) == id; });
                if (it != list.end()) {
                    list.erase(it);
                    Put(self->clubResponse_->TemporaryMembers, list);
                }
            }
            self->onMessageChanged.Invoke();
            self->Approve(id, approve);
            return true;
        };
        row.buttons.push_back(
            {Localized("btn_accept"), "inbox_green_btn", [answer] { return answer(true); }});
        row.buttons.push_back({"<u>" + Localized("btn_refuse") + "</u>", "inbox_gray_line_btn",
                               [answer] { return answer(false); }});
        rows.push_back(std::move(row));
    }
    return rows;
}

// Adds up saved rewards and pending club entries without building rows or sending requests. One
// leaderboard reward, two help rewards and three join requests give 6. An invitation counts once
// per club, however many members sent it, and list entries that are not objects are ignored, as in
// GetMessage.
int ServerTeamHelper::GetNumber() const {
    const auto records = [](const char* group, const char* key) {
        const Json list = SavedArray(group, key);
        return static_cast<int>(
            std::count_if(list.begin(), list.end(), [](const Json& r) { return r.is_object(); }));
    };
    int count = records("Leaderboard", "Rewards");
    if (clubResponse_) {
        const auto invitations = Items(clubResponse_->Invitations);
        count += static_cast<int>(std::count_if(invitations.begin(), invitations.end(), InvitesByName));
        for (const auto& op : Items(clubResponse_->ClubOperationsToMe)) {
            const std::string target = op.Target ? Text(op.Target->PlayerId) : std::string();
            if (!NamesItsOperator(op)) continue;
            // Operation 1 counts only under the conditions that give it a row in GetMessage; a
            // change to one place must be made in the other.
            if (op.Operation != 1 || (IsChairman() && IsMyTeam(Text(op.ClubId)) && IsMySelf(target))) ++count;
        }
        const auto joins = Items(clubResponse_->TemporaryMembers);
        count += static_cast<int>(std::count_if(
            joins.begin(), joins.end(), [](const Club::Member& m) { return !Text(m.PlayerId).empty(); }));
    }
    return count + records(kHelpGroup, kHelpNumbers);
}

// Tells the server that an operation was seen. The reply changes no local state and a failure is
// only logged, so callers remove the entry from clubResponse_ themselves. The handler captures
// nothing and so does not depend on the helper still being there.
void ServerTeamHelper::ReadOperation(const std::string& clubId, const std::string& operationId, bool isOperationToMe) {
    auto request = Header<Club::ReadOperationRequest>();
    request.PlayerId = CityPlayerHelper::Get().GetCurrentPlayer().playerId;
    request.ClubId = clubId;
    request.OperationId = operationId;
    request.ToMe = isOperationToMe;
    Post<BaseResponse>(*this, 421, request, [](bool ok, std::optional<BaseResponse> reply) {
        if (ok)
            engine::LogInfo("阅读俱乐部操作信息成功");
        else
            engine::LogInfo("阅读俱乐部操作信息失败, 代码：" + std::to_string(CodeOf(reply)));
    });
}

// ---- quests and the club room ranking ----

void ServerTeamHelper::ListQuest() {
    const Club::Club* club = OwnClub();
    if (!club) return;
    // The quest call uses the same request type as the help list; the club id is what it adds to
    // the header.
    auto request = Header<Club::ListHelpRequest>();
    request.ClubId = club->ClubId;
    Post<Club::ListQuestResponse>(*this, 602, request,
                                  [this](bool ok, std::optional<Club::ListQuestResponse> reply) {
                                      if (ok) {
                                          auto quests = Items(reply->QuestList);
                                          // Only the first quest is kept. An empty list leaves the
                                          // previous one in place, and the end time check in
                                          // ContributeQuest then decides whether it can still be
                                          // used.
                                          if (!quests.empty()) myQuest_ = quests.front();
                                      }
                                      ErrorCodeNotInClub(CodeOf(reply));
                                  });
}

void ServerTeamHelper::ContributeQuest(const std::string& questId, const std::string& itemType,
                                       const std::string& itemId, std::int32_t count) {
    // Needs a quest from an earlier ListQuest; without one, or once it has ended, the call returns
    // with no request and no message. EndTime is compared in UTC ticks, and a quest ending at
    // exactly this tick still counts as open.
    if (!myQuest_ || myQuest_->EndTime < ServerHelper::UtcNow().ticks) return;
    auto request = Header<Club::ContributeQuestRequest>();
    request.PlayerName = CityPlayerHelper::Get().GetCurrentPlayer().GetName();
    request.ClubId = GetClubId();
    request.QuestId = questId;
    request.ItemType = itemType;
    request.ItemId = itemId;
    request.Count = count;
    Post<Club::ContributeQuestResponse>(
        *this, 601, request, [this](bool ok, std::optional<Club::ContributeQuestResponse> reply) {
            // The progress is only logged. myQuest_ keeps its old state until ListQuest is called
            // again.
            if (ok && reply && reply->QuestItem)
                engine::LogInfo(LocalizationHelper::Format(
                    "任务完成进度{0}/{1}，个人上限{2} ", {std::to_string(reply->QuestItem->CollectedCount),
                                                          std::to_string(reply->QuestItem->RequiredCount),
                                                          std::to_string(reply->QuestItem->PersonalLimit)}));
            ErrorCodeNotInClub(CodeOf(reply));
        });
}

void ServerTeamHelper::DownloadTeamRoom() {
    Club::ClubLeaderboardRequest request = Header<Club::ClubLeaderboardRequest>();
    request.PlayerId = CityPlayerHelper::Get().GetCurrentPlayer().playerId;
    Post<Club::ClubLeaderboardListResponse>(*this, 203, request,
                                            [](bool, std::optional<Club::ClubLeaderboardListResponse>) {});
}

void ServerTeamHelper::GetTeamRoomState() {
    Club::ClubLeaderboardRequest request = Header<Club::ClubLeaderboardRequest>();
    request.PlayerId = CityPlayerHelper::Get().GetCurrentPlayer().playerId;
    Post<Zandrell::ProtoData::Leaderboard::LeaderboardStateResponse>(
        *this, 205, request,
        [this](bool ok, std::optional<Zandrell::ProtoData::Leaderboard::LeaderboardStateResponse> reply) {
            // A failed call keeps the last known state instead of clearing it.
            if (ok) leaderboardState_ = std::move(reply);
        });
}

void ServerTeamHelper::GetTeamRoomRewards() {
    Club::ClubLeaderboardRequest request = Header<Club::ClubLeaderboardRequest>();
    request.PlayerId = CityPlayerHelper::Get().GetCurrentPlayer().playerId;
    Post<Club::ClubLeaderboardRewardResponse>(
        *this, 204, request, [this](bool ok, std::optional<Club::ClubLeaderboardRewardResponse> reply) {
            if (ok) OnRoomRewards(*reply);
        });
}

// Records the reward of a finished ranking at most once per rank id. The amount is worked out from
// the reward table now and stored with the record, so a later table does not change it.
void ServerTeamHelper::OnRoomRewards(const Club::ClubLeaderboardRewardResponse& reply) {
    auto& saved = GameDataHelper::Get();
    // Set ahead of all the checks, so Stage() follows the server even when the reply brings no
    // reward to record.
    saved.SetGroupValue(kBoardGroup, "Stage", reply.CurrentStage);
    if (reply.State == 2) return;
    const std::string rankId = Text(reply.RewardRankId);
    // Rank ids are keys in the same group as "Stage", so a rank with that id would replace the
    // stage number with a flag.
    if (rankId == "Stage") {
        engine::LogError("Clubs: a room reward with the period id \"Stage\" is skipped");
        return;
    }
    // Here true means already recorded, the reverse of the flags in Club_Help. RemoveReward leaves
    // the flag alone, so a reward that was taken is not added again by the next reply.
    if (SavedValue::ToBool(saved.GetGroupValue(kBoardGroup, rankId, Json()))) return;
    // Collects the table rows for the reward's stage whose position range, both ends included,
    // holds the player's position. With rows for 1 to 3 paying 500 and 4 to 10 paying 200,
    // position 3 yields one booster_money entry of 500.
    BoosterPackageConfig package;
    for (const auto& row : Items(reply.RewardTable))
        if (row.Stage == reply.RewardStage && row.MinPosition <= reply.RewardPosition &&
            reply.RewardPosition <= row.MaxPosition)
            package.boosters.push_back({"booster_money", row.Amount, 0});
    Json record = Json::object();
    record["RewardStage"] = reply.RewardStage;
    record["RewardPosition"] = reply.RewardPosition;
    record["CurrentStage"] = reply.CurrentStage;
    record["RewardMemberRank"] = reply.RewardMemberRank;
    record["RewardRankId"] = rankId;
    record["Package"] = KestovaHelper::PackageConfigToString(package);
    Json rewards = SavedArray("Leaderboard", "Rewards");
    rewards.push_back(std::move(record));
    saved.SetGroupValue(kBoardGroup, rankId, true);
    saved.SetGroupValue("Leaderboard", "Rewards", std::move(rewards));
}

// The stage is at least 1: a missing value, one that is not a number, a 0 or a negative number all
// give 1, while a stored 3 gives 3.
int ServerTeamHelper::Stage() const {
    const Json v = GameDataHelper::Get().GetGroupValue(kBoardGroup, "Stage", Json());
    return std::max(1, v.is_number() ? SavedValue::ToInt(v) : 1);
}

// Drops the first record with this rank id. When none matches, the list is written back as it was
// and the event still fires. Like RemoveHelpReward, it does not call Save itself.
void ServerTeamHelper::RemoveReward(const std::string& rewardRankId) {
    Json rewards = SavedArray("Leaderboard", "Rewards");
    for (auto it = rewards.begin(); it != rewards.end(); ++it)
        if (it->is_object() && SavedValue::ToText(it->value("RewardRankId", Json())) == rewardRankId) {
            rewards.erase(it);
            break;
        }
    GameDataHelper::Get().SetGroupValue("Leaderboard", "Rewards", std::move(rewards));
    onMessageChanged.Invoke();
}

}  // namespace kestova
