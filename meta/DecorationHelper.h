// The meta game's room state in the saved game: open, completed and current rooms, progress, the reward.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "framework/LoaderHelper.h"
#include "framework/MetaConfigs.h"

namespace kestova {

class BackgroundCanvas;

class DecorationHelper {
public:
    static constexpr const char* DefaultRoomId = "coffee_shop";
    static constexpr const char* ApartmentRoomId = "room_apartment";
    static constexpr const char* ApartmentBundle = "room_apartment.assetbundle2";

    static bool IsRoomAvailable(const std::string& roomId);
    static bool IsDefaultRoomId(const std::string& roomId) { return roomId == DefaultRoomId; }
    static bool IsRoomCompleted(const std::string& roomId);
    static bool IsRoomStarting(const std::string& roomId);
    static void SetLastPlayRoomId(const std::string& room_id);
    static std::string GetLastPlayRoomId();
    static std::optional<RoomConfig> GetLastPlayRoomConfig();
    static std::optional<RoomConfig> GetNormalRoomConfig();
    static bool IsApartmentRoom();
    static void UpdateRoomCanvas(BackgroundCanvas& uICanvas);
    // Weights by Number over the current room's items; `roomId` names the saved themes.
    static void GetProgress(const std::string& roomId, float& progress, float& total);
    static void ClearRoom(const std::string& roomId);
    // Raises the progress (a total of 0 as 0 of 10); a player's change that completes the room opens its
    // reward, and the collection raises onRoomRewarded.
    static void RoomChanged(const std::string& roomId, float progress, float total, bool player);
    // For the room screen: the current room's progress and total, and a completed room's reward collected.
    inline static engine::Event<float, float> onProgressChanged;
    inline static engine::Event<const std::string&> onRoomRewarded;

    // The town's rooms in opening order, without those whose id would share a saved-game group
    // with other state (logged once per call).
    static std::vector<RoomConfig> TownRooms();
    static bool IsReservedGroup(const std::string& roomId);
    // "{0:0%}": a whole percentage rounded half away from zero.
    static std::string Percent(float progress, float total);
    // The current room's items; none (logged) without the asset.
    static std::shared_ptr<MaterialsConfig> Materials();
    // The themed placements of a room: the keys of "theme"/room when that is an object.
    static std::vector<std::string> ThemedPlacements(const std::string& roomId);
    // Writes "theme"/room/placement; a "theme" group or room entry that is not an object holds no themes
    // and is replaced by one (logged), so a paid unlock always reaches the saved game.
    static void SetTheme(const std::string& roomId, const std::string& placement, const std::string& themeId);
    // "theme"/room/placement as text; "" when absent or of another type.
    static std::string SavedTheme(const std::string& roomId, const std::string& placement);
};

class ExtraHelper {
public:
    static constexpr const char* kMigrationFlag = "room_changed_version_1_1_0";
    static void RoomObjectChanged();
};

}  // namespace kestova

namespace kestova::KestovaHelper2 {

// Only from the bundle files of the room last entered.
template <class T>
std::shared_ptr<T> GetRoomAsset(const std::string& fileName) {
    auto room = DecorationHelper::GetLastPlayRoomConfig();
    if (!room) return nullptr;
    return LoaderHelper::Get().GetAsset<T>(room->details_v2(), fileName);
}

}  // namespace kestova::KestovaHelper2
