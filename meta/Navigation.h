// Entering the room screen and the town map, without a curtain until the start-up transition exists.
#pragma once

#include <functional>
#include <optional>

#include "engine/core/Math.h"
#include "framework/MetaConfigs.h"

namespace kestova {
class RoomScene;
class LobbyScene;
}  // namespace kestova

namespace kestova::KestovaHelper {

inline constexpr const char* kRoomScene = "Scenes/RoomScene.prefab";
inline constexpr const char* kLobbyScene = "Scenes/LobbyScene.prefab";

// The room last entered, as the only screen of the default stack; `done` runs once it is built.
RoomScene* JoinToRoom(std::function<void()> done, bool withChain = false);
// That room: recorded as the last entered, then opened.
RoomScene* JoinToRoom(const RoomConfig& room, std::function<void()> done, engine::Vec3 position);
LobbyScene* JoinToLobby(std::function<void()> done);

}  // namespace kestova::KestovaHelper
