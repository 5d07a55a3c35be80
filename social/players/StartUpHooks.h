// What the players, settings and save code ask of the start-up flow and the club client, both built later.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/SingletonClass.h"

namespace kestova {

class StartUpHooks : public SingletonClass<StartUpHooks> {
public:
    // Re-enters the room of the saved game through the title screen.
    std::function<void()> activeToRoom;
    // Sends the player's name and avatar to the club service.
    std::function<void(const std::string& name, const std::string& avatar)> profile;

    void ActiveToRoom() const;
    void Profile(const std::string& name, const std::string& avatar) const {
        if (profile) profile(name, avatar);
    }

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("StartUpHooks", "activeToRoom", activeToRoom),
                HookRow("StartUpHooks", "profile", profile)};
    }
};

}  // namespace kestova
