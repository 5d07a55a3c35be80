#include "level/LevelRoadHooks.h"

#include "board/model/LevelFiles.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/AudioHelper.h"
#include "framework/HookList.h"
#include "framework/PlatformHelper.h"

namespace kestova {
namespace {

void Missing(const char* hook) {
    ReportUnsetHook(std::string("LevelRoadHooks::") + hook);
}

}  // namespace

void LevelRoadHooks::JoinToPlay(const std::string& type, int level, const std::vector<std::string>& pieces,
                                const LevelConfig& levelConfig, PlayCompletedCallback completed) {
    if (joinToPlay) return joinToPlay(type, level, pieces, levelConfig, std::move(completed));
    // Without the way to the level screen the level is left before its first move: the press is given back.
    Missing("joinToPlay");
    if (completed) completed(PlayData{});
}

void LevelRoadHooks::JoinToRoom(std::function<void()> then, bool popupChain) {
    if (joinToRoom) return joinToRoom(std::move(then), popupChain);
    Missing("joinToRoom");
    if (then) then();
}

std::shared_ptr<engine::Sprite> LevelRoadHooks::GetRoomSprite(const std::string& asset) {
    // Without the rooms there is no room to show: the screen keeps its plain backdrop.
    return getRoomSprite ? getRoomSprite(asset) : nullptr;
}

void LevelRoadHooks::ShowMiniSetting(std::function<void()> leave) {
    if (showMiniSetting) return showMiniSetting(std::move(leave));
    // Without the settings popup its only button, quit, is pressed at once.
    Missing("showMiniSetting");
    if (leave) leave();
}

void LevelRoadHooks::QuitApplication() {
    PlatformHelper::OnApplicationQuit();
}

std::optional<LevelConfig> LevelRoadHooks::LoadLevel(const std::string& type, int level) {
    if (!levels) {
        engine::LogError("No level files to load \"" + LevelFileName(type, level) + "\" from");
        return std::nullopt;
    }
    return kestova::LoadLevel(*levels, type, level);
}

bool LevelRoadHooks::IsSupported(const LevelConfig& levelConfig) {
    // Without the shipped files there is no support configuration to refuse a level by.
    if (!levels) return true;
    const auto support = LoadSupportConfig(*levels);
    return support && levelConfig.IsSupportVersion(*support);
}

void LevelRoadHooks::PlaySound(const std::string& clip) const {
    if (world) AudioHelper::GetSound(*world).Play(clip);
}

void LevelRoadHooks::PlayMusic(const std::string& clip) const {
    if (world) AudioHelper::GetMusic(*world).Play(clip);
}

void LevelRoadHooks::StopMusic() const {
    if (world) AudioHelper::GetMusic(*world).StopBackground();
}

double LevelRoadHooks::GameClock() const {
    return world ? world->time().time : 0.0;
}

}  // namespace kestova
