/*
 * Fills the club summary and the fields of a member row from service records. Both functions only
 * write to widgets found by path and keep no state, so they can be called again whenever the data
 * changes.
 */
#include "clubs/ClubUi.h"

#include "clubs/ClubRecords.h"
#include "clubs/ServerTeamHelper.h"
#include "engine/ui/Image.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/PlayerAvatarUI.h"
#include "ui/UiSprite.h"

namespace kestova::club_ui {

using club_records::Text;
namespace CL = Zandrell::ProtoData::Club;

// The path in at names the page without a closing slash, as each widget path below brings its own.
void ShowSummary(engine::Transform& root, const std::string& at, const CL::Club& club) {
    if (auto* icon = Find<engine::ui::Image>(root, at + "/Left/Top/Club_icon"))
        icon->SetSprite(FindUiSprite(ServerTeamHelper::GetAvatar(club.ClubIcon)));
    // The name and the description, free text from the club's record, go through SetPlain; numbers
    // and localized text use SetText.
    SetPlain(root, at + "/Left/Top/club_name", Text(club.ClubName));
    SetText(root, at + "/Left/Top/club_low",
            LocalizationHelper::Format(L("ui_min_level_join_club"), {std::to_string(club.MinLevel)}));
    // Reads as count over limit, for example "12/30".
    SetText(root, at + "/Left/Top/club_members/bg/members",
            std::to_string(club.MemberCount) + "/" + std::to_string(club.MemberLimit));
    SetText(root, at + "/Left/Top/club_type/bg/type", L(club.Private ? "Team_Private" : "Team_Public"));
    SetPlain(root, at + "/right/moto_bg/moto", Text(club.ClubDescription));
    SetText(root, at + "/Left/Top/club_score/bg/score", std::to_string(club.TotalLevel));
    SetText(root, at + "/Left/Bottom/club_rank/club_rank", RankText(club.Rank));
}

void ShowMemberFields(engine::Transform& row, const CL::Member& member) {
    // UpdatePlayer takes a pointer; CreateDetailPlayer returns a reference, so its address can be
    // passed on directly.
    if (auto* avatar = Find<PlayerAvatarUI>(row, "avatar"))
        avatar->UpdatePlayer(&CityPlayerHelper::Get().CreateDetailPlayer(
            Text(member.SocialId), member.SocialPlatform, Text(member.PlayerId), Text(member.PlayerName),
            Text(member.Avatar), member.Level));
    SetText(row, "rank", RankText(member.Rank));
    SetText(row, "help", std::to_string(member.GiveHelperCount));
    SetText(row, "level", std::to_string(member.Level));
    SetPlain(row, "name", Text(member.PlayerName));
    // Set both ways, so a row filled again for another member loses the mark. Role 1 is also what
    // ApplyTransfer gives the successor.
    if (auto* mark = row.Find("chairman")) mark->gameObject().SetActive(member.Role == 1);
}

}  // namespace kestova::club_ui
