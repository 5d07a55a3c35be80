/*
 * Passes requests from the inbox to functions that other subsystems set. Unset requests for a
 * save, a report or the room log a warning, an unset avatar hook is passed over silently, and an
 * unset panel hook answers false so the notice opens normally.
 */
#include "social/inbox/InboxSeams.h"

#include "engine/core/Log.h"

namespace kestova {

void InboxSeams::ShowAvatar(engine::GameObject& avatar, const CityPlayer& player) const {
    if (showAvatar) showAvatar(avatar, player);
}

void InboxSeams::RestoreSave(const std::string& dataId) const {
    if (restoreSave) return restoreSave(dataId);
    engine::LogWarning("inbox: no save restore wired; saved game " + dataId + " not offered");
}

void InboxSeams::OpenReport(const std::string& title) const {
    if (openReport) return openReport(title);
    engine::LogWarning("inbox: no report screen wired (" + title + ")");
}

bool InboxSeams::DeveloperPanel(const Zandrell::ProtoData::Message::Message& notice) const {
    return developerPanel ? developerPanel(notice) : false;
}

void InboxSeams::JoinToRoom() const {
    if (joinToRoom) return joinToRoom();
    engine::LogWarning("inbox: no room entry wired");
}

}  // namespace kestova
