/*
 * Shows or removes an exclamation mark according to a list of help asks shared by the badges.
 * Awake draws from whatever list is already there, then subscribes and requests a fresh one.
 */
#include "clubs/ClubNumberUI.h"

#include <algorithm>

#include "clubs/ClubRecords.h"
#include "clubs/ServerTeamHelper.h"
#include "engine/core/GameObject.h"
#include "meta/RoomScene.h"
#include "ui/KestovaHelper2.h"

namespace kestova {

namespace CL = Zandrell::ProtoData::Club;
using club_records::Text;

std::optional<std::vector<CL::AskForHelp>>& ClubNumberUI::Helpers() {
    static std::optional<std::vector<CL::AskForHelp>> helpers;
    return helpers;
}

void ClubNumberUI::Awake() {
    bool inRoom = false;
    // Walks up the parents, because the mark sits at a different offset inside a RoomScene.
    for (engine::Transform* at = transform().parent(); at && !inRoom; at = at->parent())
        inRoom = at->gameObject().GetComponent<RoomScene>() != nullptr;
    localPosition = inRoom ? engine::Vec2{70, 50} : engine::Vec2{150, 75};
    UpdateNumberUI();
    engine::Handle<ClubNumberUI> self(this);
    auto& team = ServerTeamHelper::Get();
    // The shared list is stored even if this badge is gone; only the redraw needs it alive.
    team.onAskListChanged.Subscribe(*this, [self](const std::vector<CL::AskForHelp>& asks) {
        Helpers() = asks;
        if (auto* badge = self.get()) badge->UpdateNumberUI();
    });
    team.ListHelp();
}

void ClubNumberUI::UpdateNumberUI() {
    auto& helpers = Helpers();
    if (!helpers) return;
    auto& team = ServerTeamHelper::Get();
    // Erases from the shared list itself, so a dropped ask returns only with a new list.
    std::erase_if(*helpers, [&](const CL::AskForHelp& ask) {
        return ServerTeamHelper::IsMySelf(Text(ask.PlayerId)) || ask.ResponseCount >= ask.RequiredCount ||
               !team.IsAsking(Text(ask.HelpId));
    });
    if (!helpers->empty()) KestovaHelper2::CreateExclamationMark(transform(), localPosition);
    else KestovaHelper2::DestoryExclamationMark(transform());
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(ClubNumberUI);

}  // namespace kestova
