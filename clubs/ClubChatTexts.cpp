/*
 * Turns chat records into what a row shows: an age, a text and a player. A message with a template
 * is a club event and reads as a localized, coloured line; one without is typed text. Authors
 * resolve through CityPlayerHelper, where the local player is the current player rather than one
 * created from the record.
 */
#include "clubs/ClubChatTexts.h"

#include <algorithm>

#include "clubs/ClubRecords.h"
#include "clubs/ClubUi.h"
#include "engine/core/Log.h"
#include "framework/GameDataHelper.h"
#include "framework/backend/ServerHelper.h"
#include "social/players/CityPlayerHelper.h"

namespace kestova {

namespace CL = Zandrell::ProtoData::Club;
using club_records::Text;

std::string ClubChatTexts::GetAgo(const CL::Message& message) { return Ago(message.Ticks, ServerHelper::UtcNow()); }

std::string ClubChatTexts::Ago(std::int64_t ticks, engine::DateTime now) {
    // Clamping first keeps the subtraction below within the calendar's range, whatever number the
    // record carries.
    const std::int64_t clamped = std::clamp<std::int64_t>(ticks, 0, engine::DateTime::kMaxTicks);
    if (clamped != ticks) engine::LogWarning("Clubs: a chat line dated outside the calendar (" + std::to_string(ticks) + ")");
    const engine::TimeSpan span{now.ticks - clamped};
    // The cast drops the fraction: 47 hours are 1.96 days and read as 1 day.
    const auto whole = [](double v) { return std::to_string(static_cast<std::int64_t>(v)); };
    // The largest unit that reaches one wins, so the order of these tests matters: 90 minutes read
    // as 1 hour.
    if (span.TotalDays() >= 1.0) return LocalizationHelper::Format(club_ui::L("ui_days_ago"), {whole(span.TotalDays())});
    if (span.TotalHours() >= 1.0) return LocalizationHelper::Format(club_ui::L("ui_hours_ago"), {whole(span.TotalHours())});
    if (span.TotalMinutes() >= 1.0)
        return LocalizationHelper::Format(club_ui::L("ui_minutes_ago"), {whole(span.TotalMinutes())});
    // Spans under a minute end here, and so do negative ones, when a line is dated later than
    // `now`.
    return club_ui::L("ui_just_a_moment_ago");
}

std::string ClubChatTexts::EventKey(const std::string& t) {
    if (t == "#joined") return "message_user_join";
    if (t == "#left") return "message_user_leave";
    if (t == "#create") return "message_create_club";
    if (t == "#removed") return "message_user_removed";
    if (t == "#role#1") return "message_user_role_chairman";
    if (t == "#role#2") return "message_user_role_vice_chairman";
    if (t == "#role#3") return "message_user_role_memeber";
    if (t == "#transfer") return "message_user_transfer_chairman";
    return "unsupported_message";
}

std::string ClubChatTexts::GetContent(const CL::Message& message) {
    const std::string templ = Text(message.Template);
    if (templ.empty()) return Text(message.Content);
    return std::string("<color=") + kEventColour + ">" + club_ui::L(EventKey(templ)) + "</color>";
}

kestova::CityPlayer& ClubChatTexts::CityPlayer(const CL::Message& message) {
    auto& players = CityPlayerHelper::Get();
    // A message without an author is treated as one by a member with default fields, so the code
    // below needs no null checks.
    const CL::Member author = message.Author ? *message.Author : CL::Member{};
    if (Text(author.PlayerId) == GameDataHelper::Get().GetPlayerId()) return players.GetCurrentPlayer();
    return players.CreateCityPlayer(Text(author.PlayerId), Text(author.PlayerName), Text(author.Avatar));
}

// An ask carries no avatar here, so the player is created from id and name alone.
kestova::CityPlayer& ClubChatTexts::CityPlayer(const CL::AskForHelp& forHelp) {
    auto& players = CityPlayerHelper::Get();
    if (Text(forHelp.PlayerId) == GameDataHelper::Get().GetPlayerId()) return players.GetCurrentPlayer();
    return players.CreateCityPlayer(Text(forHelp.PlayerId), Text(forHelp.PlayerName));
}

}  // namespace kestova
