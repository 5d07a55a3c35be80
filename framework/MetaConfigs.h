// Records of the decoration game: rooms of the town, decoration items and their looks, story steps, chart.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "framework/JsonConfig.h"
#include "framework/ScriptConfig.h"

namespace engine {
class World;
}

namespace kestova {

struct RoomConfig {
    std::string id;
    std::string group;
    std::string thumbnail;
    std::vector<std::string> details;
    std::string version;

    template <class V>
    void Map(V& v) {
        v("id", id);
        v("group", group);
        v("thumbnail", thumbnail);
        v("details", details);
        v("version", version);
    }

    // The room's bundles and, except for the apartment, its story bundle.
    std::vector<std::string> details_v2() const;
    std::string GetLocalizationName() const;
    bool IsVersionSupport() const;
    // Downloaded into the data folder, or shipped with the game.
    static bool IsAtLocal(const std::string& fileName);
    bool IsDetailsDownloaded() const;
    bool IsthumbnailDownload() const { return IsAtLocal(thumbnail); }
    std::string GetthumbnailPath() const;
    bool IsDetailAtMemory() const;
    // Start download tasks for the missing bundles (the back-end client adds the download itself).
    void DownloadDetails(engine::World& world) const;
    void DownloadThumbnail(engine::World& world) const;
};

struct CityConfig : ScriptConfig<CityConfig> {
    std::vector<RoomConfig> Rooms;

    template <class V>
    void Map(V& v) {
        v("Rooms", Rooms);
    }

    // "" (logged) when there are no rooms.
    std::string GetDefaultRoom() const;
    bool IsLastRoom(const std::string& roomId) const;
    std::optional<RoomConfig> GetNextRoom(const std::string& currentRoomId) const;
};

struct ThemeConfig {
    std::string Id;
    std::string Icon;
    std::string Prefab;
    std::string Style;
    int32_t Number = 0;

    template <class V>
    void Map(V& v) {
        v("Id", Id);
        v("Icon", Icon);
        v("Prefab", Prefab);
        v("Style", Style);
        v("Number", Number);
    }
    ThemeConfig Clone() const { return *this; }
};

struct MaterialConfig {
    uint32_t Id = 0;
    std::string Name;
    std::string Booster;
    int32_t Number = 0;
    uint32_t Group = 0;
    std::string Prepose;
    std::vector<ThemeConfig> Themes;

    template <class V>
    void Map(V& v) {
        v("Id", Id);
        v("Name", Name);
        v("Booster", Booster);
        v("Number", Number);
        v("Group", Group);
        v("Prepose", Prepose);
        v("Themes", Themes);
    }

    std::optional<ThemeConfig> LockedTheme() const;
    std::optional<ThemeConfig> DefaultTheme() const;
    std::vector<ThemeConfig> UnlockedThemes() const;
};

struct MaterialsConfig : ScriptConfig<MaterialsConfig> {
    std::vector<MaterialConfig> Configs;

    template <class V>
    void Map(V& v) {
        v("Configs", Configs);
    }

    // The asset in the given room bundles (those of the room last played).
    static std::shared_ptr<MaterialsConfig> GetRoomAsset(const std::vector<std::string>& roomBundles);
    // Placed items first, in list order; then the others by Group and Id whose Prepose items are placed.
    std::vector<MaterialConfig> GetAvailableConfigs(const std::string& roomId) const;
    std::optional<MaterialConfig> GetConfig(const std::string& placement) const;
};

struct StoryItemConfig {
    std::string identifier;
    int32_t plot_level = 0;
    std::string plot_type;
    std::string build_id;
    std::string select_type;
    std::string message;
    std::string dialog;
    float color_gray = 0;
    engine::Vec3 position;
    std::string version;
    bool skip_button = false;
    std::string skip_id;

    template <class V>
    void Map(V& v) {
        v("identifier", identifier);
        v("plot_level", plot_level);
        v("plot_type", plot_type);
        v("build_id", build_id);
        v("select_type", select_type);
        v("message", message);
        v("dialog", dialog);
        v("color_gray", color_gray);
        v("position", position);
        v("version", version);
        v("skip_button", skip_button);
        v("skip_id", skip_id);
    }

    bool IsSupportVersion() const;
};

struct StoryConfig : JsonConfig<StoryConfig> {
    std::vector<StoryItemConfig> storyItemConfigs;

    template <class V>
    void Map(V& v) {
        v("storyItemConfigs", storyItemConfigs);
    }

    // Nothing when the file is missing from those bundles or empty.
    static std::optional<StoryConfig> GetDefaultConfig(const std::vector<std::string>& details,
                                                       const std::string& fileName);
};

struct ChartItemConfig {
    std::string _virtual;
    std::string _real;

    template <class V>
    void Map(V& v) {
        v("_virtual", _virtual);
        v("_real", _real);
    }
};

struct ChartConfig : ScriptConfig<ChartConfig> {
    std::vector<ChartItemConfig> configs;

    template <class V>
    void Map(V& v) {
        v("configs", configs);
    }

    // The picture name for a piece name from "ChartConfig2.asset"; the name itself without a pair.
    static std::string GetReal(const std::string& _virtual);
};

}  // namespace kestova
