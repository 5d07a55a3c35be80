// The save synchroniser: uploads the saved game, looks up the cloud copy while signed in, offers it in the
// chooser and applies the player's choice.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Event.h"
#include "framework/SingletonBehaviour.h"

namespace kestova {

class GameDataHelper;

class SynchronizeHelper : public SingletonBehaviour<SynchronizeHelper> {
public:
    static constexpr int kUploadCommand = 105;
    static constexpr int kDownloadCommand = 106;
    static constexpr int kRestoreCommand = 107;
    static constexpr int kSyncCodeCommand = 108;
    static constexpr int kSyncByCodeCommand = 109;
    static constexpr int kSyncBySocialCommand = 110;
    static constexpr float kRetrySeconds = 10.0f;
    static constexpr const char* kSyncSocialKey = "SyncSocail";
    static constexpr const char* kRewardKey = "Reward_Social";
    static constexpr const char* kPlayTimeKey = "PlayLevelTime";
    // The local game as it was when a cloud copy replaced it.
    static constexpr const char* kLocalAsideKey = "_Kestova_GameData.dat.beforeCloud";
    static constexpr const char* kChooserTemplate = "Scenes/SynchronizeScene.prefab";

    // An unforced upload may run: false until the first check has settled and after each sign-in change.
    bool isUploadable = false;
    // A check or download is under way, or the chooser waits for a choice.
    bool isDownloading = false;

    void Initialize();
    // The check: nothing while signed out, a lookup by social id after a sign-in change, else a download.
    void Download();
    void Download(const std::string& playerId, std::function<void()> action);
    void Sync(const std::string& syncId, bool bySocial);
    void Upload(bool force);
    // Fetches the stored copy with that data id and offers it in the chooser; `done` says whether it was
    // offered.
    void Restore(const std::string& dataId, std::function<void(bool offered)> done = nullptr);
    void GetSyncCode(std::function<void(const std::string&)> callback = nullptr);
    // `gameDataHelper` is the chosen copy: the live saved game or the cloud one. False when the cloud copy
    // could not be written: then nothing is uploaded and the choice's follow-up must not run either.
    bool ChooseData(GameDataHelper& gameDataHelper);

protected:
    void Awake() override;

private:
    // The copy in a reply: its text when it is a saved game, else nothing (logged).
    static std::optional<std::string> UsableCopy(const std::optional<std::string>& data);
    void NoCopy(std::function<void()> action);
    void GrantSignInReward(bool uploadAfter);
    // Opens the chooser over whatever screen is showing; false when it could not open.
    bool OfferCopy(const std::string& text, std::function<void()> action);
    void Retry(std::function<void()> action);

    engine::Subscription pause_;
    bool initialized_ = false;
};

}  // namespace kestova
