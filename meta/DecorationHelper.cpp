/*
 * Keeps the rooms' state in groups of the saved game: "theme" maps room and placement to a look,
 * "decoration" and a group named after the room hold flags, "player" holds the rooms last entered.
 * SetTheme records a look, GetProgress weighs the themed placements, and RoomChanged publishes the
 * result and opens the reward on completion. Its "rewarding" flag makes IsRoomCompleted true,
 * which in turn lets IsRoomAvailable open the next town room. Prices come from the last entered
 * room's materials, so SetLastPlayRoomId has to come before GetProgress for a room.
 */
#include "meta/DecorationHelper.h"

#include <cmath>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/assets/Assets.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LocalizationHelper.h"
#include "framework/PrefabSource.h"
#include "framework/SavedValue.h"
#include "framework/TransformExtension.h"
#include "ui/BackgroundCanvas.h"
#include "ui/KestovaHelper2.h"

namespace kestova {

namespace {

GameDataHelper& Data() { return GameDataHelper::Get(); }

bool Flag(const std::string& group, const std::string& key) {
    return SavedValue::ToBool(Data().GetGroupValue(group, key, Json()));
}

bool Flag2(const std::string& group, const std::string& sub, const std::string& key) {
    return SavedValue::ToBool(Data().GetGroup2Value(group, sub, key, Json()));
}

// Groups of the saved game that other state owns; a room of that id would overwrite them.
const std::set<std::string>& ReservedGroups() {
    // RoomChanged writes "rewarding" into a group named by the room id, so a room called "theme",
    // say, would put that flag among the saved themes.
    static const std::set<std::string> groups{
        "player",       "theme",         "decoration",  "pack",           "daily",      "_extra_string",
        "apartment_builds", "____storys", "RowdayReward", "SpecialSales", "build_activity", "Tutorial",
        "SystemMessage", "help",         "Club_Help",   "LeaderboardRewards", "Leaderboard", "city",
        "version",      "PlayDaily",     "PlayLevelTime", "purchasing_completed", "ClubId", "_dataId"};
    return groups;
}

std::optional<RoomConfig> FindTownRoom(const std::string& id) {
    for (auto& room : DecorationHelper::TownRooms())
        if (room.id == id) return room;
    return std::nullopt;
}

// Counting a negative price as 0 keeps progress from exceeding the total: with -5 beside 10,
// theming the second item would otherwise read 10 of 5.
int32_t Weight(const MaterialConfig& item) {
    if (item.Number >= 0) return item.Number;
    engine::LogWarning("Placement " + std::to_string(item.Id) + " has a negative price; it counts as 0");
    return 0;
}

}  // namespace

bool DecorationHelper::IsReservedGroup(const std::string& roomId) { return ReservedGroups().count(roomId) > 0; }

std::vector<RoomConfig> DecorationHelper::TownRooms() {
    std::vector<RoomConfig> rooms;
    auto city = CityConfig::GetDefault();
    if (!city) return rooms;
    for (const auto& room : city->Rooms) {
        if (IsReservedGroup(room.id)) {
            // Asked for every room check: reported once rather than on each.
            PrefabSource::LogErrorOnce("Town room \"" + room.id + "\" shares its id with saved state; it is left out");
            continue;
        }
        rooms.push_back(room);
    }
    return rooms;
}

// Asks the stored flags first, then the town's order: with rooms A, B and C, room B opens once A
// is completed. The first room has no predecessor, so it opens through a flag or by being the
// default room. An id outside the town list stays closed unless it is flagged or the default.
bool DecorationHelper::IsRoomAvailable(const std::string& roomId) {
    if (Flag(roomId, "available")) return true;
    if (IsDefaultRoomId(roomId)) return true;
    if (Flag2("decoration", roomId, "able")) return true;
    const auto rooms = TownRooms();
    for (size_t i = 0; i < rooms.size(); ++i) {
        if (rooms[i].id != roomId) continue;
        if (i == 0) return false;
        if (!IsRoomCompleted(rooms[i - 1].id)) return false;
        // Storing the answer means this query can write the saved game; afterwards the room stays
        // open without a look at its predecessor.
        Data().SetGroup2Value("decoration", roomId, "able", true);
        Data().Save();
        return true;
    }
    return false;
}

bool DecorationHelper::IsRoomCompleted(const std::string& roomId) {
    return Flag(roomId, "rewarding") || Flag2("decoration", roomId, "completed");
}

bool DecorationHelper::IsRoomStarting(const std::string& roomId) {
    const Json theme = Data().GetGroupValue("theme", roomId, Json());
    return theme.is_object() && !theme.empty();
}

void DecorationHelper::SetLastPlayRoomId(const std::string& room_id) {
    // Visiting the apartment leaves the town room on record: after coffee_shop and then
    // room_apartment, GetNormalRoomConfig still looks up coffee_shop while lastPlayRoom names the
    // apartment.
    if (room_id != ApartmentRoomId) Data().SetGroupValue("player", "last_normal_room", room_id);
    Data().SetGroupValue("player", "lastPlayRoom", room_id);
    Data().Save();
}

std::string DecorationHelper::GetLastPlayRoomId() {
    return SavedValue::ToText(Data().GetGroupValue("player", "lastPlayRoom", Json())).value_or(DefaultRoomId);
}

std::optional<RoomConfig> DecorationHelper::GetLastPlayRoomConfig() {
    const std::string id = GetLastPlayRoomId();
    if (id == ApartmentRoomId) {
        // Built here rather than looked up among the town rooms: the id and the bundle are set,
        // the other fields keep their defaults.
        RoomConfig apartment;
        apartment.id = ApartmentRoomId;
        apartment.details = {ApartmentBundle};
        return apartment;
    }
    return FindTownRoom(id);
}

std::optional<RoomConfig> DecorationHelper::GetNormalRoomConfig() {
    std::string id = SavedValue::ToText(Data().GetGroupValue("player", "last_normal_room", Json())).value_or("");
    if (id.empty()) id = DefaultRoomId;
    return FindTownRoom(id);
}

bool DecorationHelper::IsApartmentRoom() { return GetLastPlayRoomId() == ApartmentRoomId; }

void DecorationHelper::UpdateRoomCanvas(BackgroundCanvas& uICanvas) {
    engine::ui::CanvasScaler* scaler = uICanvas.CanvasScaler.get();
    // The canvas's own reference wins; the component on the same object is the fallback, and
    // without either the canvas stays as it is.
    if (!scaler) scaler = uICanvas.gameObject().GetComponent<engine::ui::CanvasScaler>();
    if (!scaler) return;
    if (IsApartmentRoom()) {
        scaler->settings.matchWidthOrHeight = 1;
        scaler->settings.referenceResolution = {2560, 1440};
    } else {
        scaler->settings.matchWidthOrHeight = 0;
        scaler->settings.referenceResolution = {1920, 1080};
    }
}

std::shared_ptr<MaterialsConfig> DecorationHelper::Materials() {
    auto room = GetLastPlayRoomConfig();
    if (!room) return nullptr;
    auto materials = MaterialsConfig::GetRoomAsset(room->details_v2());
    if (!materials) engine::LogWarning("Room \"" + room->id + "\" has no MaterialsConfig.asset");
    return materials;
}

std::vector<std::string> DecorationHelper::ThemedPlacements(const std::string& roomId) {
    std::vector<std::string> keys;
    const Json theme = Data().GetGroupValue("theme", roomId, Json());
    if (!theme.is_object()) return keys;
    for (auto it = theme.begin(); it != theme.end(); ++it) keys.push_back(it.key());
    return keys;
}

std::string DecorationHelper::SavedTheme(const std::string& roomId, const std::string& placement) {
    return SavedValue::ToText(Data().GetGroup2Value("theme", roomId, placement, Json())).value_or("");
}

void DecorationHelper::SetTheme(const std::string& roomId, const std::string& placement, const std::string& themeId) {
    Json& root = Data().jsonValue();
    if (!root.contains("theme") || !root["theme"].is_object()) {
        if (root.contains("theme")) engine::LogError("Saved game: \"theme\" was not a group; it starts again empty");
        root["theme"] = Json::object();
    }
    Json& rooms = root["theme"];
    if (!rooms.contains(roomId) || !rooms[roomId].is_object()) {
        if (rooms.contains(roomId))
            engine::LogError("Saved game: the themes of \"" + roomId + "\" were not a group; they start again empty");
        // Needed before the write below: nlohmann's operator[] with a text key throws on a number,
        // a string or an array.
        rooms[roomId] = Json::object();
    }
    // Changes the tree in memory; saving is left to the caller.
    rooms[roomId][placement] = themeId;
}

// With prices 5, 3 and 2 for items 1, 2 and 3 and themes on "1" and "3", the result is 7 of 10. A
// themed key that matches no item adds nothing, and without materials both values stay 0.
void DecorationHelper::GetProgress(const std::string& roomId, float& progress, float& total) {
    progress = 0;
    total = 0;
    auto materials = Materials();
    if (!materials) return;
    for (const auto& item : materials->Configs) total += float(Weight(item));
    for (const auto& key : ThemedPlacements(roomId)) {
        for (const auto& item : materials->Configs) {
            if (std::to_string(item.Id) != key) continue;
            progress += float(Weight(item));
            break;
        }
    }
}

// Drops the themes alone; the flags stay, so a room completed before still counts as completed.
void DecorationHelper::ClearRoom(const std::string& roomId) {
    Data().ClearValue("theme", roomId);
    Data().Save();
}

std::string DecorationHelper::Percent(float progress, float total) {
    // A total of 0 gives "0%" instead of a division by zero; 1 of 8 is 12.5 and becomes "13%".
    const double ratio = total == 0 ? 0.0 : double(progress) / double(total);
    return std::to_string(std::lround(ratio * 100.0)) + "%";
}

void DecorationHelper::RoomChanged(const std::string& roomId, float progress, float total, bool player) {
    if (total == 0) {
        total = 10;
        progress = 0;
    }
    onProgressChanged.Invoke(progress, total);
    if (!player) return;
    if (!(progress >= total && total > 0)) return;
    // A later change in a full room still raises the progress above, but opens no second reward.
    if (Flag(roomId, "rewarding")) return;

    auto texts = LocalizationHelper::Get("NormalRegions");
    const std::string title =
        texts->GetString(roomId == ApartmentRoomId ? "title_room_apartment_reward" : "title_room_reward");
    const std::string button = texts->GetString("btn_collect");
    auto normal = NormalConfig::GetDefault();
    const BoosterPackageConfig package = normal ? normal->RoomReward : BoosterPackageConfig{};
    // Marked with the grant's own save, so a run that ends after collecting cannot collect again.
    auto record = [roomId] { Data().SetGroupValue(roomId, "rewarding", true); };
    auto after = [roomId] { onRoomRewarded.Invoke(roomId); };
    KestovaHelper2::ShowRewardScene(title, button, package, after, "reward_gift_box_2", record);
}

// Copies the look of one placement to others, once per saved game. After a header row, a row holds
// the room, the source placement and the targets joined by '#': "coffee_shop,12,20#21" with look
// "a" saved on 12 sets 20 and 21 to "a" as well. The source entry itself is not removed.
void ExtraHelper::RoomObjectChanged() {
    auto& data = GameDataHelper::Get();
    if (SavedValue::ToBool(data.GetGroupValue("_extra_string", kMigrationFlag, Json()))) return;
    auto asset = LoaderHelper::Get().GetAsset<engine::TextAsset>("room_changed.csv");
    if (!asset) return;
    try {
        const std::string text = asset->text();
        std::vector<std::string> lines;
        std::stringstream in(text);
        for (std::string line; std::getline(in, line, '\n');) lines.push_back(line);
        for (size_t i = 1; i < lines.size(); ++i) {
            std::vector<std::string> fields;
            size_t start = 0;
            while (true) {
                const size_t comma = lines[i].find(',', start);
                fields.push_back(lines[i].substr(start, comma == std::string::npos ? std::string::npos : comma - start));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
            // A blank line gives a single field and is skipped here.
            if (fields.size() != 3) continue;
            std::string targets;
            // CRLF line ends leave a '\r' on the last field, which would otherwise become part of
            // a placement id.
            for (char c : fields[2])
                if (c != '\r') targets.push_back(c);
            const std::string& room = fields[0];
            const std::string source = DecorationHelper::SavedTheme(room, fields[1]);
            if (source.empty()) continue;
            size_t from = 0;
            while (true) {
                const size_t hash = targets.find('#', from);
                const std::string target =
                    targets.substr(from, hash == std::string::npos ? std::string::npos : hash - from);
                DecorationHelper::SetTheme(room, target, source);
                if (hash == std::string::npos) break;
                from = hash + 1;
            }
        }
        // Set after the last row, so an exception or a missing asset leaves it unset and the next
        // call tries again.
        data.SetGroupValue("_extra_string", kMigrationFlag, true);
    } catch (const std::exception& e) {
        engine::LogError(std::string("尝试解锁分开的元素失败：") + e.what());
    }
}

}  // namespace kestova
