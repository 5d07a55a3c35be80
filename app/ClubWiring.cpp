/*
 * Fills the hook tables of the level, inbox and room code with lambdas that look up
 * ServerTeamHelper when they are called. Requests run from a hook to the helper, and club rows
 * come back converted to the inbox's own types. News runs the other way: the helper's message
 * event is passed on to the inbox's event.
 */
#include "app/ClubWiring.h"

#include "clubs/ClubNumberUI.h"
#include "clubs/ServerTeamHelper.h"
#include "economy/CurrentLevel.h"
#include "engine/core/GameObject.h"
#include "meta/MetaHooks.h"
#include "social/inbox/InboxClubHooks.h"
#include "social/inbox/InboxMessageUI.h"

namespace kestova {

void ConnectClubClient() {
    auto& score = ClubScoreHooks::Get();
    score.getClubId = [] { return ServerTeamHelper::Get().GetClubId(); };
    score.contribute = [](const std::string& clubId, int level) {
        ServerTeamHelper::Get().Contribute(clubId, level);
    };

    auto& rows = InboxClubHooks::Get();
    rows.getMessage = [] {
        std::vector<InboxMessageData> out;
        for (auto& row : ServerTeamHelper::Get().GetMessage()) {
            InboxMessageData data;
            data.icon = row.icon;
            data.icon_title = row.icon_title;
            data.title = row.title;
            data.message = row.message;
            std::vector<ButtonConfig> buttons;
            for (auto& b : row.buttons) {
                ButtonConfig button;
                button.prefab = b.prefab;
                button.label = b.label;
                // The handler is copied into the lambda, so the button still works after the club
                // row it came from is gone.
                button.onClick = [click = b.onClick](engine::Component* widget) {
                    // The click may rebuild the group, which destroys the widget first.
                    engine::Handle<engine::Component> row(widget);
                    // A missing handler or a false result keeps the inbox row. On true the row is
                    // removed, provided the widget still exists and is an InboxMessageUI.
                    if (!click || !click()) return;
                    if (auto* shown = dynamic_cast<InboxMessageUI*>(row.get())) shown->DestoryUI();
                };
                buttons.push_back(std::move(button));
            }
            data.buttons = std::move(buttons);
            out.push_back(std::move(data));
        }
        return out;
    };
    rows.getNumber = [] { return ServerTeamHelper::Get().GetNumber(); };
    rows.downloadMyTeam = [] { ServerTeamHelper::Get().DownloadMyTeam(); };
    MetaHooks::Get().decorateClubButton = [](engine::GameObject& button) {
        // A button that is decorated again keeps the counter it has instead of getting a second
        // one.
        if (!button.GetComponent<ClubNumberUI>()) button.AddComponent<ClubNumberUI>();
    };
    auto& team = ServerTeamHelper::Get();
    team.onMessageChanged.Subscribe(team, [] { InboxClubHooks::Get().onMessageChanged.Invoke(); });
}

}  // namespace kestova
