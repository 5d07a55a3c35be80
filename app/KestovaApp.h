// The game's application object: opens the title screen, starts the services, enters the room or the
// town map on play, saves on the way out and brings the title screen back after a long absence.
#pragma once

#include <string>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "framework/Program.h"

namespace kestova {
class HomeScene;
}

namespace kestova::app {

class KestovaApp : public Program {
public:
    static constexpr const char* kPrefab = "KestovaApp.prefab";
    // Minutes away that bring the title screen back: with a level screen, and without.
    static constexpr double kLevelAwayMinutes = 30;
    static constexpr double kAwayMinutes = 10;

protected:
    void OnAppStart() override;
    void OnAppResume() override;
    void OnAppActive(engine::TimeSpan timeSpan) override;
    void OnAppExit() override;
};

// What a run opens once the start-up is done: the title screen, or straight a room (`room`) or a level's
// start popup (`level` above 0).
struct FirstScreen {
    std::string room;
    int level = 0;
};
void SetFirstScreen(FirstScreen first);

// A comic run: the comic not yet seen and the current level 1.
bool ComicRun();

// The bundles the start loads once the title screen has opened; a comic run adds the comic's, the first
// room's and the first level bundle.
std::vector<std::string> StartBundles(bool comicRun);

}  // namespace kestova::app

namespace kestova::KestovaHelper {

void OpenApplication();
// The title screen again over whatever is open, unless a front-stack screen is up.
void ActiveToRoom();

}  // namespace kestova::KestovaHelper

namespace kestova::app {
KESTOVA_DECLARE_COMPONENT(KestovaApp);
}
