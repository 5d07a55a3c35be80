// What the level road asks of the rooms, settings, events and clubs code above it, with logged fallbacks.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>
#include "framework/HookList.h"

#include "board/boosters/RevivalConfig.h"
#include "board/model/LevelConfig.h"
#include "framework/SingletonClass.h"
#include "level/PlayData.h"

namespace engine {
class GameObject;
struct Sprite;
class World;
}  // namespace engine

namespace kestova {

class TextAssetSource;

using PlayCompletedCallback = std::function<void(const PlayData&)>;

class LevelRoadHooks : public SingletonClass<LevelRoadHooks> {
public:
    // The world whose game clock times the attempts and whose random source draws the pieces.
    engine::World* world = nullptr;
    // The shipped level files with the support configuration that says which of them this build plays.
    const TextAssetSource* levels = nullptr;

    // Navigation, filled by the rooms code: the level screen behind the curtain, and back to the room.
    std::function<void(const std::string& type, int level, const std::vector<std::string>& pieces,
                       const LevelConfig& levelConfig, PlayCompletedCallback completed)>
        joinToPlay;
    std::function<void(std::function<void()> then, bool popupChain)> joinToRoom;
    // The picture of a file in the last room's own bundles ("details/background.png" for the level
    // backdrop), never another room's of the same name; null when the room has no such file.
    std::function<std::shared_ptr<engine::Sprite>(const std::string& asset)> getRoomSprite;

    // The application version, for the result row.
    std::string applicationVersion = "1.0.0";

    // The level screen's settings popup; its quit button calls `leave`.
    std::function<void(std::function<void()> leave)> showMiniSetting;
    // The build event's tokens show while it runs; the club screen of the clubs code.
    std::function<bool()> buildActivityShowing;
    // The board's token overlays for a level of that difficulty; none without the event.
    struct BuildTokenOdds {
        int total = 0;
        float random = 0;
        bool running = false;
    };
    std::function<BuildTokenOdds(const std::string& hard)> buildActivityOdds;
    std::function<void()> showTeamScene;

    void JoinToPlay(const std::string& type, int level, const std::vector<std::string>& pieces,
                    const LevelConfig& levelConfig, PlayCompletedCallback completed);
    void JoinToRoom(std::function<void()> then, bool popupChain);
    std::shared_ptr<engine::Sprite> GetRoomSprite(const std::string& asset);
    void ShowMiniSetting(std::function<void()> leave);
    void QuitApplication();
    // The level file of a type and number from `levels`, none when there is none, and whether this build
    // plays it.
    std::optional<LevelConfig> LoadLevel(const std::string& type, int level);
    bool IsSupported(const LevelConfig& levelConfig);
    // Clips on the hooked world's sound and music players; silent without a world.
    void PlaySound(const std::string& clip) const;
    void PlayMusic(const std::string& clip) const;
    void StopMusic() const;
    // Scaled game seconds of the hooked world; 0 without one.
    double GameClock() const;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("LevelRoadHooks", "joinToPlay", joinToPlay),
                HookRow("LevelRoadHooks", "joinToRoom", joinToRoom),
                HookRow("LevelRoadHooks", "getRoomSprite", getRoomSprite),
                HookRow("LevelRoadHooks", "showMiniSetting", showMiniSetting),
                HookRow("LevelRoadHooks", "buildActivityShowing", buildActivityShowing),
                HookRow("LevelRoadHooks", "buildActivityOdds", buildActivityOdds),
                HookRow("LevelRoadHooks", "showTeamScene", showTeamScene)};
    }
};

}  // namespace kestova
