// What the room screens need of screens other folders build; each hook logs until it is connected.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/MetaConfigs.h"
#include "framework/SingletonClass.h"

namespace engine {
class GameObject;
}

namespace kestova {

class BaseScene;
class LevelConfig;

class MetaHooks : public SingletonClass<MetaHooks> {
public:
    // Screens this game does not have yet: settings, inbox, club.
    std::function<void()> openSettings;
    std::function<void()> openInbox;
    std::function<void()> openClub;
    // Dresses the room's club button once it is wired (the club badge).
    std::function<void(engine::GameObject& button)> decorateClubButton;
    // The current player's display name, which the players' folder keeps.
    std::function<std::string()> playerName;

    static void OpenSettings();
    static void OpenInbox();
    static void OpenClub();
    // "Guest" until the players' folder is connected.
    static std::string PlayerName();

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("MetaHooks", "openSettings", openSettings),
                HookRow("MetaHooks", "openInbox", openInbox), HookRow("MetaHooks", "openClub", openClub),
                HookRow("MetaHooks", "decorateClubButton", decorateClubButton),
                HookRow("MetaHooks", "playerName", playerName)};
    }
};

}  // namespace kestova
