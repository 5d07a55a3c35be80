// What the level road needs of the navigation, purchases, adverts and events code; each has a logged stand-in.
#pragma once

#include <cstdint>
#include <functional>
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
class World;
}

namespace kestova {

class TextAssetSource;

using PlayCompletedCallback = std::function<void(const PlayData&)>;

// The start popup's arguments: a fresh attempt or a replay with the choice shown again.
struct StartPopupArgs {
    std::string type;
    int level = 0;
    LevelConfig levelConfig;
    bool replay = false;
    std::vector<std::string> boosters;
    std::vector<std::string> boosters_rewards;
};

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
    // The sprite name of a file of the last room ("details/background.png" for the level backdrop);
    // empty when the room has no such file.
    std::function<std::string(const std::string& asset)> getRoomAsset;

    // Purchases: a local sale (true when one opened; it runs `done` when it closes), the piggy-bank
    // animation and its full value, and the upload of the saved game.
    std::function<bool(std::function<void()> done)> openLocalSale;
    std::function<void(int64_t oldNumber, int64_t newNumber, std::function<void()> then)> safeAnimation;
    std::function<int64_t()> safeFullCoins;
    std::function<void(bool force)> upload;

    // Adverts and events: failure counters, the win streak and the out-of-moves offer.
    std::function<void(bool completed, int remainStep)> levelResult;
    std::function<int(const std::string& prefix)> failedNumber;
    std::function<bool()> winStreakRunning;
    std::function<int()> getWinNumber;
    std::function<void(int)> setWinNumber;
    std::function<void(bool)> setStart;

    // The level file of a type and number, none when there is none, and whether this build plays it.
    std::function<std::optional<LevelConfig>(const std::string& type, int level)> loadLevel;
    // The sum of the recorded purchase prices as text, and the application version, for the result row.
    std::function<std::string()> purchasingPrice;
    std::string applicationVersion = "1.0.0";

    // The level screen's neighbours: the settings popup (its quit button calls `leave`), the level's
    // tutorial (calls `done` when over), the out-of-moves offer of the adverts code.
    std::function<void(std::function<void()> leave)> showMiniSetting;
    std::function<void(engine::GameObject& board, const std::string& type, int level, std::function<void()> done)>
        startTutorial;
    std::function<void(const std::string& title, const std::vector<std::pair<std::string, int>>& goals,
                       int number, int faildNumber, std::function<void(bool, const RevivalConfig*)> answer)>
        showOutOfMoves;

    // Rewarded videos of the adverts code: each reports once whether the video was watched to the end.
    std::function<bool()> isStartVideoAvailable;
    std::function<InnerBoosterFields()> randomStartBooster;
    std::function<void(std::function<void(bool completed)> done)> showStartVideo;
    std::function<void(std::function<void(bool completed)> done)> showSavemeVideo;
    std::function<bool()> isDailyLifeVideoAvailable;
    std::function<void(std::function<void(bool completed)> done)> showDailyLifeVideo;
    std::function<void(const std::string& name)> uploadAnalytics;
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
    std::function<void(const std::string& clip)> playMusic;

    // This folder's screens, filled by the level wiring.
    std::function<void(StartPopupArgs args)> openStartPopup;
    std::function<void(int coins, int money, int tokens)> openCompleted;
    std::function<void()> openHeartTip;
    std::function<void(const std::string& key)> toast;
    std::function<void(const std::string& clip)> playSound;
    std::function<void()> playFaildSound;

    void JoinToPlay(const std::string& type, int level, const std::vector<std::string>& pieces,
                    const LevelConfig& levelConfig, PlayCompletedCallback completed);
    void JoinToRoom(std::function<void()> then, bool popupChain);
    std::string GetRoomAsset(const std::string& asset);
    bool OpenLocalSale(std::function<void()> done);
    void SafeAnimation(int64_t oldNumber, int64_t newNumber, std::function<void()> then);
    int64_t SafeFullCoins();
    void Upload(bool force);
    void LevelResult(bool completed, int remainStep);
    int FailedNumber(const std::string& prefix);
    bool WinStreakRunning();
    int GetWinNumber();
    void SetWinNumber(int number);
    void SetStart(bool start);
    void OpenStartPopup(StartPopupArgs args);
    void OpenCompleted(int coins, int money, int tokens);
    void OpenHeartTip();
    void Toast(const std::string& key);
    void PlaySound(const std::string& clip);
    void PlayFaildSound();
    void StopMusic();
    void PlayMusic(const std::string& clip);
    void ShowMiniSetting(std::function<void()> leave);
    void StartTutorial(engine::GameObject& board, const std::string& type, int level, std::function<void()> done);
    void ShowOutOfMoves(const std::string& title, const std::vector<std::pair<std::string, int>>& goals, int number,
                        int faildNumber, std::function<void(bool, const RevivalConfig*)> answer);
    void QuitApplication();
    std::optional<LevelConfig> LoadLevel(const std::string& type, int level);
    bool IsSupported(const LevelConfig& levelConfig);
    std::string PurchasingPrice();
    // Scaled game seconds of the hooked world; 0 without one.
    double GameClock() const;

public:
    // Each hook by name, set or not.
    HookStates Members() const {
        return {HookRow("LevelRoadHooks", "joinToPlay", joinToPlay),
                HookRow("LevelRoadHooks", "joinToRoom", joinToRoom),
                HookRow("LevelRoadHooks", "getRoomAsset", getRoomAsset),
                HookRow("LevelRoadHooks", "openLocalSale", openLocalSale),
                HookRow("LevelRoadHooks", "safeAnimation", safeAnimation),
                HookRow("LevelRoadHooks", "safeFullCoins", safeFullCoins),
                HookRow("LevelRoadHooks", "upload", upload),
                HookRow("LevelRoadHooks", "levelResult", levelResult),
                HookRow("LevelRoadHooks", "failedNumber", failedNumber),
                HookRow("LevelRoadHooks", "winStreakRunning", winStreakRunning),
                HookRow("LevelRoadHooks", "getWinNumber", getWinNumber),
                HookRow("LevelRoadHooks", "setWinNumber", setWinNumber),
                HookRow("LevelRoadHooks", "setStart", setStart),
                HookRow("LevelRoadHooks", "loadLevel", loadLevel),
                HookRow("LevelRoadHooks", "purchasingPrice", purchasingPrice),
                HookRow("LevelRoadHooks", "showMiniSetting", showMiniSetting),
                HookRow("LevelRoadHooks", "startTutorial", startTutorial),
                HookRow("LevelRoadHooks", "showOutOfMoves", showOutOfMoves),
                HookRow("LevelRoadHooks", "isStartVideoAvailable", isStartVideoAvailable),
                HookRow("LevelRoadHooks", "randomStartBooster", randomStartBooster),
                HookRow("LevelRoadHooks", "showStartVideo", showStartVideo),
                HookRow("LevelRoadHooks", "showSavemeVideo", showSavemeVideo),
                HookRow("LevelRoadHooks", "isDailyLifeVideoAvailable", isDailyLifeVideoAvailable),
                HookRow("LevelRoadHooks", "showDailyLifeVideo", showDailyLifeVideo),
                HookRow("LevelRoadHooks", "uploadAnalytics", uploadAnalytics),
                HookRow("LevelRoadHooks", "buildActivityShowing", buildActivityShowing),
                HookRow("LevelRoadHooks", "buildActivityOdds", buildActivityOdds),
                HookRow("LevelRoadHooks", "showTeamScene", showTeamScene),
                HookRow("LevelRoadHooks", "playMusic", playMusic),
                HookRow("LevelRoadHooks", "openStartPopup", openStartPopup),
                HookRow("LevelRoadHooks", "openCompleted", openCompleted),
                HookRow("LevelRoadHooks", "openHeartTip", openHeartTip),
                HookRow("LevelRoadHooks", "toast", toast),
                HookRow("LevelRoadHooks", "playSound", playSound),
                HookRow("LevelRoadHooks", "playFaildSound", playFaildSound)};
    }
};

}  // namespace kestova
