/*
 * Answers questions about rooms, materials, stories and charts from their configuration records.
 * Room methods build file names below the platform root, look for them in persistent data and
 * among the shipped files, and start download tasks for those not found. Material methods combine
 * the records with the placements saved under the "theme" group to tell what can be offered next.
 * Look-ups that find nothing mostly return an empty optional or a plain fallback, so callers must
 * handle both.
 */
#include "framework/MetaConfigs.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "engine/platform/Folders.h"
#include "framework/AssetBundleTask.h"
#include "framework/ConfigEnvironment.h"
#include "framework/ConfigMapper.h"
#include "framework/GameDataHelper.h"
#include "framework/JsonConfigDefinitions.h"
#include "framework/LocalizationHelper.h"
#include "framework/StreamAssetHelper.h"

namespace kestova {

// Adds one bundle named after the room to the listed ones, so an id of room_x also needs
// room_x_plotes.assetbundle. room_apartment is the exception and uses its list as it stands. The
// checks and downloads below go through this method, not through details.
std::vector<std::string> RoomConfig::details_v2() const {
    if (id == "room_apartment") return details;
    auto all = details;
    all.push_back(id + "_plotes.assetbundle");
    return all;
}

std::string RoomConfig::GetLocalizationName() const {
    // A room without an entry in the table shows its id, because GetString falls back to the key.
    return LocalizationHelper::Get("RoomsRegions")->GetString(id);
}

bool RoomConfig::IsVersionSupport() const {
    return VersionText::IsAppAtLeast(version);
}

bool RoomConfig::IsAtLocal(const std::string& fileName) {
    const std::string relative = PlatformHelper::GetRootPath() + "/" + fileName;
    auto file = engine::Folders::Instance().InPersistentData(relative);
    // With the error code, exists reports a file system failure as false instead of throwing, and
    // the search goes on to the shipped files.
    std::error_code ec;
    if (file && std::filesystem::exists(*file, ec)) return true;
    return StreamAssetHelper::Get().IsAtStreamAsset(relative);
}

bool RoomConfig::IsDetailsDownloaded() const {
    const auto files = details_v2();
    // An empty list counts as downloaded; that can happen only for room_apartment, as other rooms
    // have at least their added bundle.
    return std::all_of(files.begin(), files.end(), [](const std::string& file) { return IsAtLocal(file); });
}

std::string RoomConfig::GetthumbnailPath() const {
    const std::string relative = PlatformHelper::GetRootPath() + "/" + thumbnail;
    const auto& folders = engine::Folders::Instance();
    // The shipped copy wins here, whereas IsAtLocal looks in persistent data first. The persistent
    // path is returned without a check that the file exists, so the result may name a thumbnail
    // still to be downloaded.
    const auto& base = StreamAssetHelper::Get().IsAtStreamAsset(relative) ? folders.shippedBundlePath()
                                                                          : folders.persistentDataPath();
    return (base / relative).string();
}

bool RoomConfig::IsDetailAtMemory() const {
    const auto files = details_v2();
    // One loaded bundle is enough for true, unlike IsDetailsDownloaded, which needs all of them.
    return std::any_of(files.begin(), files.end(),
                       [](const std::string& file) { return LoaderHelper::IsBundleLoaded(file); });
}

void RoomConfig::DownloadDetails(engine::World& world) const {
    if (!IsVersionSupport()) return;
    // Each file is checked by itself, so a partly downloaded room requests only the files it
    // lacks.
    for (const auto& file : details_v2())
        if (!IsAtLocal(file))
            AssetBundleTask::Create(world, PlatformHelper::GetRootPath() + "/" + file,
                                    DownloadStyle::Download);
}

void RoomConfig::DownloadThumbnail(engine::World& world) const {
    if (!IsVersionSupport() || IsAtLocal(thumbnail)) return;
    AssetBundleTask::Create(world, PlatformHelper::GetRootPath() + "/" + thumbnail, DownloadStyle::Download);
}

std::string CityConfig::GetDefaultRoom() const {
    if (Rooms.empty()) {
        engine::LogError("CityConfig lists no rooms");
        return {};
    }
    return Rooms.front().id;
}

bool CityConfig::IsLastRoom(const std::string& roomId) const {
    // With no rooms every id counts as the last one.
    return Rooms.empty() || Rooms.back().id == roomId;
}

// With rooms A, B, C: A gives B, C gives nothing, and an id not in the list gives A. The last room
// and an unknown id therefore lead to different results.
std::optional<RoomConfig> CityConfig::GetNextRoom(const std::string& currentRoomId) const {
    for (size_t i = 0; i < Rooms.size(); ++i) {
        if (Rooms[i].id != currentRoomId) continue;
        if (i + 1 < Rooms.size()) return Rooms[i + 1];
        return std::nullopt;
    }
    if (Rooms.empty()) return std::nullopt;
    return Rooms.front();
}

std::optional<ThemeConfig> MaterialConfig::LockedTheme() const {
    for (const auto& theme : Themes)
        if (theme.Id == "0") return theme;
    return std::nullopt;
}

std::optional<ThemeConfig> MaterialConfig::DefaultTheme() const {
    for (const auto& theme : Themes)
        if (theme.Id == "1") return theme;
    return std::nullopt;
}

std::vector<ThemeConfig> MaterialConfig::UnlockedThemes() const {
    std::vector<ThemeConfig> themes;
    // Keeps every theme but the one LockedTheme returns, in list order, including the default.
    for (const auto& theme : Themes)
        if (theme.Id != "0") themes.push_back(theme);
    return themes;
}

std::shared_ptr<MaterialsConfig> MaterialsConfig::GetRoomAsset(const std::vector<std::string>& roomBundles) {
    // Looks only in the given bundles, so each room can bring its own asset under the same default
    // name.
    auto asset = LoaderHelper::Get().GetAsset<engine::ConfigAsset>(roomBundles, DefaultName());
    if (!asset) return nullptr;
    return ScriptConfigCache::Get().For<MaterialsConfig>(asset);
}

std::optional<MaterialConfig> MaterialsConfig::GetConfig(const std::string& placement) const {
    for (const auto& item : Configs)
        if (std::to_string(item.Id) == placement) return item;
    return std::nullopt;
}

// Returns the materials already placed in the room, in asset order, followed by those whose
// prerequisites are all placed, ordered by Group and then Id.
std::vector<MaterialConfig> MaterialsConfig::GetAvailableConfigs(const std::string& roomId) const {
    std::set<std::string> placed;
    // The keys of the saved object are material ids as text. Anything but an object leaves the set
    // empty, so only materials without prerequisites are returned.
    const Json theme = GameDataHelper::Get().GetGroupValue("theme", roomId, Json());
    if (theme.is_object())
        for (auto it = theme.begin(); it != theme.end(); ++it) placed.insert(it.key());

    std::vector<MaterialConfig> result;
    std::vector<MaterialConfig> others;
    for (const auto& item : Configs)
        (placed.count(std::to_string(item.Id)) ? result : others).push_back(item);
    std::stable_sort(others.begin(), others.end(), [](const MaterialConfig& a, const MaterialConfig& b) {
        return a.Group != b.Group ? a.Group < b.Group : a.Id < b.Id;
    });
    for (const auto& item : others) {
        bool ready = true;
        size_t start = 0;
        // Splits Prepose at its commas. With "3,5" and only 3 placed, the part 5 is missing and
        // the material is left out. Empty parts are ignored, so an empty Prepose is ready at once;
        // blanks are not trimmed, so " 5" does not match 5.
        while (start <= item.Prepose.size()) {
            const size_t comma = item.Prepose.find(',', start);
            const std::string part =
                item.Prepose.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            // Tests against the saved placements, not against result, so a material that has just
            // become available does not unlock others in the same call.
            if (!part.empty() && !placed.count(part)) ready = false;
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
        if (ready) result.push_back(item);
    }
    return result;
}

bool StoryItemConfig::IsSupportVersion() const {
    return VersionText::IsAppAtLeast(version);
}

std::optional<StoryConfig> StoryConfig::GetDefaultConfig(const std::vector<std::string>& details,
                                                         const std::string& fileName) {
    auto text = LoaderHelper::Get().GetAsset<engine::TextAsset>(details, fileName);
    // An absent or empty file is passed over silently; only text that cannot be turned into a
    // story is logged.
    if (!text || text->text().empty()) return std::nullopt;
    auto story = TryConfigFromText<StoryConfig>(text->text(), fileName);
    if (!story) engine::LogWarning(fileName + ": the story list is not a JSON object");
    return story;
}

// Gives the _real of the first pair whose _virtual matches. Without the asset or a match the name
// comes back unchanged, so names that need no mapping can be passed too.
std::string ChartConfig::GetReal(const std::string& _virtual) {
    if (auto chart = Get("ChartConfig2.asset"))
        for (const auto& pair : chart->configs)
            if (pair._virtual == _virtual) return pair._real;
    return _virtual;
}

template void FillConfigRecord<CityConfig>(const engine::ConfigAsset&, CityConfig&);
template void FillConfigRecord<MaterialsConfig>(const engine::ConfigAsset&, MaterialsConfig&);
template void FillConfigRecord<ChartConfig>(const engine::ConfigAsset&, ChartConfig&);
template class JsonConfig<StoryConfig>;

}  // namespace kestova
