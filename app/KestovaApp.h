// The game's application object: opens the title screen, starts the services, enters the room or the
// town map on play, saves on the way out and brings the title screen back after a long absence.
#pragma once

#include <functional>
#include <string>
#include <vector>
#include "framework/HookList.h"

#include "engine/core/ComponentRegistry.h"
#include "framework/Program.h"
#include "framework/SingletonClass.h"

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

// What the start calls of services other folders fill; each runs its continuation at once until then.
struct StartHooks : SingletonClass<StartHooks> {
    // Starts the services of the first start (adverts, server clock and configuration, messages, club).
    std::function<void()> startServices;
    // Starts the social client and calls back when it is ready.
    std::function<void(std::function<void()> ready)> startSocial;
    // Starts the save synchroniser.
    std::function<void()> startSync;
    // Writes the player summary row.
    std::function<void()> uploadPlayer;
    // Ties the purchase service to the loading popup and the failure box, and starts it.
    std::function<void()> startPurchases;
    // The day rollover.
    std::function<void()> clearDailyData;
    // Starts the content update in the background.
    std::function<void()> startContentUpdate;
    // Registers the player with the player service once the comic has named them.
    std::function<void()> registerPlayer;

    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("StartHooks", "startServices", startServices),
                HookRow("StartHooks", "startSocial", startSocial),
                HookRow("StartHooks", "startSync", startSync),
                HookRow("StartHooks", "uploadPlayer", uploadPlayer),
                HookRow("StartHooks", "startPurchases", startPurchases),
                HookRow("StartHooks", "clearDailyData", clearDailyData),
                HookRow("StartHooks", "startContentUpdate", startContentUpdate),
                HookRow("StartHooks", "registerPlayer", registerPlayer)};
    }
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
KESTOVA_REGISTER_COMPONENT(KestovaApp);
}
