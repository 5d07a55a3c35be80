#include "meta/MetaSeams.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace kestova {

void MetaSeams::StartLevelPopup(BaseScene& popup, const std::string& prefab, int level, const LevelConfig& config) {
    if (auto& f = Get().startLevelPopup) return f(popup, prefab, level, config);
    engine::LogInfo("Level start popup " + prefab + " for level " + std::to_string(level) + " is not connected yet");
}

void MetaSeams::StartRoomCard(engine::GameObject& card, const RoomConfig& room) {
    if (auto& f = Get().startRoomCard) return f(card, room);
    engine::LogInfo("Town card of " + room.id + " is not connected yet");
}

void MetaSeams::OpenSettings() {
    if (auto& f = Get().openSettings) return f();
    engine::LogInfo("Settings are not built yet");
}

void MetaSeams::OpenInbox() {
    if (auto& f = Get().openInbox) return f();
    engine::LogInfo("The inbox is not built yet");
}

void MetaSeams::OpenClub() {
    if (auto& f = Get().openClub) return f();
    engine::LogInfo("The club screen is not built yet");
}

std::string MetaSeams::PlayerName() {
    if (auto& f = Get().playerName) return f();
    return "Guest";
}

}  // namespace kestova
