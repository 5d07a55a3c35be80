// Where the room screens offer the story its plots; the story fills these, until then they offer none.
#pragma once

#include <functional>
#include <string>

#include "framework/SingletonClass.h"

namespace kestova {

class MyStoryHelper : public SingletonClass<MyStoryHelper> {
public:
    std::function<void(const std::string& placement)> unlockBuild;
    std::function<void(const std::string& placement)> selectBuild;
    std::function<void(const std::string& placement, std::function<void()> done)> itemBuild;
    std::function<void()> roomBuild;
    std::function<void()> joinLobby;
    std::function<bool()> joinRoom;

    static void UnlockBuild(const std::string& placement);
    static void SelectBuild(const std::string& placement);
    // Plays the plot due for the placement, then `done`; at once when there is none.
    static void ItemBuild(const std::string& placement, std::function<void()> done);
    static void RoomBuild();
    static void JoinLobby();
    // Offers the entered room's story its entry plots; true when one started.
    static bool JoinRoom();
};

}  // namespace kestova
