// Where the save synchroniser meets the start-up flow and the club client until they land.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/SingletonClass.h"

namespace kestova {

class StartUpSeams : public SingletonClass<StartUpSeams> {
public:
    // Re-enters the room of the saved game through the title screen; logs only until start-up lands.
    std::function<void()> activeToRoom;
    // Sends the player's name and avatar to the club service; nothing until the club client lands.
    std::function<void(const std::string& name, const std::string& avatar)> profile;

    void ActiveToRoom() const;
    void Profile(const std::string& name, const std::string& avatar) const {
        if (profile) profile(name, avatar);
    }

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("StartUpSeams", "activeToRoom", activeToRoom),
                HookRow("StartUpSeams", "profile", profile)};
    }
};

}  // namespace kestova
