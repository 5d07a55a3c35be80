// Moving between the room screen, the town map and the level screen behind the transition curtain.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/MetaConfigs.h"
#include "meta/BundleLoading.h"

namespace engine {
class World;
}

namespace kestova {
class RoomScene;
class LobbyScene;
class LevelConfig;
struct PlayData;
}  // namespace kestova

namespace kestova::KestovaHelper {

inline constexpr const char* kRoomScene = "Scenes/RoomScene.prefab";
inline constexpr const char* kLobbyScene = "Scenes/LobbyScene.prefab";

// The last room through the curtain, or the town map when it cannot be entered; `done` runs once the
// room has opened (or the map's entry animation ended). With `isTransition` the room-entry popups run.
void JoinToRoom(std::function<void()> done, bool isTransition = false);
// That room, chosen by the player: refused with a toast when too new or not downloaded.
void JoinToRoom(const std::optional<RoomConfig>& room, std::function<void()> done, engine::Vec3 position);
// The town map through the curtain; the back stack is left alone.
void JoinToLobby(std::function<void(LobbyScene*)> done);
// The level screen through the curtain, the first room's details loaded when no room's are.
void JoinToPlay(const std::string& type, int level, const std::vector<std::string>& boosters,
                const LevelConfig& levelConfig, std::function<void(const PlayData&)> completed_callback);

// The last room when it is configured, supported and on the device; none sends the player to the town map.
std::optional<RoomConfig> EnterableLastRoom();

// Which room-entry popups follow the room's opening: none (a lost level without lives), those of the
// start and the return, or those after the curtain.
enum class EntryPopups { None, AtStart, Transition };

// The steps behind the curtain: the room screen as the only screen of the default stack, and the town
// map; both open at once (tests and the start use them directly).
RoomScene* EnterLastRoom(std::function<void()> done, EntryPopups popups = EntryPopups::None);
LobbyScene* EnterTownMap(std::function<void()> done);

}  // namespace kestova::KestovaHelper
