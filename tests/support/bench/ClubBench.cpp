/*
 * Adds a button that opens the club screen through ServerTeamHelper, then connects the club client
 * and initializes the helper.
 */
#include "tests/support/bench/ClubBench.h"

#include "app/ClubWiring.h"
#include "app/InterfaceRect.h"
#include "clubs/ClubHooks.h"
#include "clubs/ServerTeamHelper.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace kestova::app {

void AddClubBench(engine::World& world, engine::GameObject& root) {
    engine::GameObject& go = Rect(world, root, "ClubButton", {0, 500}, {300, 80});
    go.AddComponent<engine::ui::Image>().SetColor({0.27f, 0.5f, 0.82f, 1});
    auto& button = go.AddComponent<engine::ui::Button>();
    auto& label = Rect(world, go, "Label", {0, 0}, {0, 0}, true).AddComponent<engine::ui::Text>();
    label.SetText("Club");
    label.fontSize = 52;
    label.alignment = engine::ui::TextAnchor::MiddleCenter;
    label.SetColor({1, 1, 1, 1});
    // The label covers the button, so it is taken out of hit testing and the image beneath
    // receives the click.
    label.raycastTarget = false;
    button.onClick().AddListener([] { ServerTeamHelper::Get().ShowTeamScene(); });
    // Connecting comes before Initialize, so the helper starts with its client already wired. The
    // listener above runs only on a click, after both.
    ConnectClubClient();
    ServerTeamHelper::Get().Initialize();
}

}  // namespace kestova::app
