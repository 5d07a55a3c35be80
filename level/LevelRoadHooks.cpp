#include "level/LevelRoadHooks.h"

#include "board/model/LevelFiles.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/AudioHelper.h"
#include "framework/HookList.h"
#include "framework/PlatformHelper.h"
#include "level/LevelWiring.h"

namespace kestova {
namespace {

void Missing(const char* hook) {
    ReportUnsetHook(std::string("LevelRoadHooks::") + hook);
}

}  // namespace

void LevelRoadHooks::JoinToPlay(const std::string& type, int level, const std::vector<std::string>& pieces,
                                const LevelConfig& levelConfig, PlayCompletedCallback completed) {
    if (joinToPlay) return joinToPlay(type, level, pieces, levelConfig, std::move(completed));
    Missing("joinToPlay");
    OpenPlayScreen(type, level, pieces, levelConfig, std::move(completed));
}

void LevelRoadHooks::JoinToRoom(std::function<void()> then, bool popupChain) {
    if (joinToRoom) return joinToRoom(std::move(then), popupChain);
    Missing("joinToRoom");
    if (then) then();
}

std::string LevelRoadHooks::GetRoomAsset(const std::string& asset) {
    if (getRoomAsset) return getRoomAsset(asset);
    return asset;
}

bool LevelRoadHooks::OpenLocalSale(std::function<void()> done) {
    if (openLocalSale) return openLocalSale(std::move(done));
    return false;
}

void LevelRoadHooks::SafeAnimation(int64_t oldNumber, int64_t newNumber, std::function<void()> then) {
    if (safeAnimation) return safeAnimation(oldNumber, newNumber, std::move(then));
    Missing("safeAnimation");
    if (then) then();
}

int64_t LevelRoadHooks::SafeFullCoins() { return safeFullCoins ? safeFullCoins() : INT64_MAX; }

void LevelRoadHooks::Upload(bool force) {
    if (upload) return upload(force);
    Missing("upload");
}

void LevelRoadHooks::LevelResult(bool completed, int remainStep) {
    if (levelResult) levelResult(completed, remainStep);
}

int LevelRoadHooks::FailedNumber(const std::string& prefix) { return failedNumber ? failedNumber(prefix) : 0; }
bool LevelRoadHooks::WinStreakRunning() { return winStreakRunning && winStreakRunning(); }
int LevelRoadHooks::GetWinNumber() { return getWinNumber ? getWinNumber() : 0; }

void LevelRoadHooks::SetWinNumber(int number) {
    if (setWinNumber) setWinNumber(number);
}

void LevelRoadHooks::SetStart(bool start) {
    if (setStart) setStart(start);
}

void LevelRoadHooks::OpenStartPopup(StartPopupArgs args) {
    if (openStartPopup) return openStartPopup(std::move(args));
    Missing("openStartPopup");
}

void LevelRoadHooks::OpenCompleted(int coins, int money, int tokens) {
    if (openCompleted) return openCompleted(coins, money, tokens);
    Missing("openCompleted");
}

void LevelRoadHooks::OpenHeartTip() {
    if (openHeartTip) return openHeartTip();
    Missing("openHeartTip");
}

void LevelRoadHooks::Toast(const std::string& key) {
    if (toast) return toast(key);
    Missing("toast");
    engine::LogWarning("Level road toast: " + key);
}

void LevelRoadHooks::PlaySound(const std::string& clip) {
    if (playSound) playSound(clip);
}

void LevelRoadHooks::PlayFaildSound() {
    if (playFaildSound) playFaildSound();
}

void LevelRoadHooks::StopMusic() {
    if (world) AudioHelper::GetMusic(*world).StopBackground();
}

void LevelRoadHooks::ShowMiniSetting(std::function<void()> leave) {
    if (showMiniSetting) return showMiniSetting(std::move(leave));
    // Without the settings popup its only button, quit, is pressed at once.
    Missing("showMiniSetting");
    if (leave) leave();
}

void LevelRoadHooks::StartTutorial(engine::GameObject& board, const std::string& type, int level,
                                   std::function<void()> done) {
    if (startTutorial) return startTutorial(board, type, level, std::move(done));
    Missing("startTutorial");
    if (done) done();
}

void LevelRoadHooks::ShowOutOfMoves(const std::string& title, const std::vector<std::pair<std::string, int>>& goals,
                                    int number, int faildNumber,
                                    std::function<void(bool, const RevivalConfig*)> answer) {
    if (showOutOfMoves) return showOutOfMoves(title, goals, number, faildNumber, std::move(answer));
    Missing("showOutOfMoves");
    if (answer) answer(false, nullptr);
}

void LevelRoadHooks::QuitApplication() {
    PlatformHelper::OnApplicationQuit();
}

std::optional<LevelConfig> LevelRoadHooks::LoadLevel(const std::string& type, int level) {
    if (loadLevel) return loadLevel(type, level);
    Missing("loadLevel");
    return std::nullopt;
}

bool LevelRoadHooks::IsSupported(const LevelConfig& levelConfig) {
    // Without the shipped files there is no support configuration to refuse a level by.
    if (!levels) return true;
    const auto support = LoadSupportConfig(*levels);
    return support && levelConfig.IsSupportVersion(*support);
}

std::string LevelRoadHooks::PurchasingPrice() { return purchasingPrice ? purchasingPrice() : "0"; }

void LevelRoadHooks::PlayMusic(const std::string& clip) {
    if (playMusic) playMusic(clip);
}

double LevelRoadHooks::GameClock() const { return world ? world->time().time : 0.0; }

}  // namespace kestova
