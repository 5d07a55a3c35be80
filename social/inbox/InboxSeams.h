// What the inbox asks of subsystems that live elsewhere; each seam logs and does nothing until wired.
#pragma once

#include <functional>
#include <string>
#include "framework/HookList.h"

#include "framework/SingletonClass.h"
#include "social/players/CityPlayer.h"
#include "protocol/Message.h"

namespace engine {
class GameObject;
}

namespace kestova {

class InboxSeams : public SingletonClass<InboxSeams> {
public:
    // Fetches the stored saved game with this data id and offers it in the save chooser.
    std::function<void(const std::string& dataId)> restoreSave;
    // Opens the report screen with this title and no callback.
    std::function<void(const std::string& title)> openReport;
    // Offered every notice before its box opens; true when the developer panel took it. Empty in normal
    // builds, so every notice is ordinary.
    std::function<bool(const Zandrell::ProtoData::Message::Message& notice)> developerPanel;
    // Takes the player back into the room with a transition, no callback.
    std::function<void()> joinToRoom;

    // Shows the player on an avatar made from "inbox_avatar_ui".
    std::function<void(engine::GameObject& avatar, const CityPlayer& player)> showAvatar;

    void ShowAvatar(engine::GameObject& avatar, const CityPlayer& player) const;
    void RestoreSave(const std::string& dataId) const;
    void OpenReport(const std::string& title) const;
    bool DeveloperPanel(const Zandrell::ProtoData::Message::Message& notice) const;
    void JoinToRoom() const;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("InboxSeams", "restoreSave", restoreSave),
                HookRow("InboxSeams", "openReport", openReport),
                HookRow("InboxSeams", "developerPanel", developerPanel),
                HookRow("InboxSeams", "joinToRoom", joinToRoom),
                HookRow("InboxSeams", "showAvatar", showAvatar)};
    }
};

}  // namespace kestova
