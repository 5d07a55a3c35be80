/*
 * Keeps the saved game and its cloud copy in step. A check starts at initialisation, on resume and
 * after a sign-in change; it may first turn a social id into a player id, then downloads that
 * player's copy. A usable copy goes to the chooser, whose choice comes back through ChooseData and
 * is uploaded; without one the local game simply stays. Two flags steer this: isUploadable holds
 * back unforced uploads until the check settles, and isDownloading keeps a resume from starting a
 * second check. Replies arrive later, so callbacks reach the synchroniser through a handle.
 */
#include "social/sync/SynchronizeHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include <nlohmann/json.hpp>

#include "economy/BoosterHelper.h"
#include "economy/CurrentLevel.h"
#include "economy/OpenScreens.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Device.h"
#include "framework/GameDataHelper.h"
#include "framework/GeneralConfigs.h"
#include "framework/LoaderHelper.h"
#include "framework/MetaConfigs.h"
#include "framework/MySceneManager.h"
#include "framework/PlayerPrefsHelper.h"
#include "framework/SceneEffects.h"
#include "framework/backend/AnalyticsHelper.h"
#include "framework/backend/ApiHelper.h"
#include "protocol/BaseResponse.h"
#include "protocol/PlayerBase.h"
#include "protocol/ProtoDataUtility.h"
#include "social/network/MySocialHelper.h"
#include "social/players/CityPlayerHelper.h"
#include "social/players/ServiceRequests.h"
#include "social/players/StartUpHooks.h"
#include "social/sync/SaveChooser.h"

namespace kestova {

namespace PB = Zandrell::ProtoData::PlayerBase;

namespace {

std::string PlayerServer() {
    return ApiHelper::Get().settings().PlayerBaseServer;
}

// The key marks a sign-in change whose lookup is not finished. It is stored in the preferences, so
// it outlasts a restart.
bool HasSyncKey() {
    return PlayerPrefsHelper::Store().HasKey(SynchronizeHelper::kSyncSocialKey);
}

// The wire is 32-bit: counts past its top are sent as the top, never wrapped.
std::int32_t ToWire(std::int64_t count) {
    // The clamp comes before the cast: -5 is sent as 0, and 3,000,000,000 as 2,147,483,647.
    return static_cast<std::int32_t>(
        std::clamp<std::int64_t>(count, 0, std::numeric_limits<std::int32_t>::max()));
}

// Accepts a whole number that fits 32 bits, however the JSON stores it, and gives 0 for the rest:
// 90 and 90.0 give 90, while 90.5, a text or a missing value gives 0.
std::int32_t PlayTime() {
    const Json value = GameDataHelper::Get().GetValue(SynchronizeHelper::kPlayTimeKey, Json());
    if (value.is_number_integer()) {
        // An unsigned value is read as unsigned, since one above the signed 64-bit top would turn
        // negative and could pass the range test.
        const auto n = value.is_number_unsigned() ? static_cast<long double>(value.get<std::uint64_t>())
                                                  : static_cast<long double>(value.get<std::int64_t>());
        if (n >= std::numeric_limits<std::int32_t>::min() && n <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(n);
        return 0;
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The range is tested before the cast, because converting a double that does not fit an
        // int is undefined.
        if (std::isfinite(d) && d == std::floor(d) && d >= std::numeric_limits<std::int32_t>::min() &&
            d <= std::numeric_limits<std::int32_t>::max())
            return static_cast<std::int32_t>(d);
    }
    return 0;
}

// Finds the chooser by its interface, so the screen's own class stays unknown here. OfferCopy runs
// this first, so a new offer replaces an unanswered one.
void CloseOpenChooser() {
    auto& front = MySceneManager::GetFront();
    for (BaseScene* scene : front.GetScenes())
        if (dynamic_cast<SaveChooser*>(scene))
            front.Close(scene, &SceneEffects::ScaleFadeOutEffect, &SceneEffects::ScaleFadeInEffect);
}

}  // namespace

void SynchronizeHelper::Awake() {
    pause_ = world().onPause.Subscribe([this](bool paused) {
        // A resume before Initialize, or while a check or choice is pending, starts nothing.
        if (!paused && initialized_ && !isDownloading) Download();
    });
}

void SynchronizeHelper::Initialize() {
    // A second call must not subscribe again, or each sign-in change would start two checks.
    if (initialized_) return;
    initialized_ = true;
    Download();
    MySocialHelper::LoginChanged.Subscribe(*this, [this] {
        // Saved before the lookup starts, so a run that ends halfway looks the social id up again
        // next time.
        PlayerPrefsHelper::Store().SetString(kSyncSocialKey, "1");
        PlayerPrefsHelper::Store().Save();
        isUploadable = false;
        Download();
    });
}

void SynchronizeHelper::Retry(std::function<void()> action) {
    DelayDo(engine::WaitForSeconds{kRetrySeconds}, std::move(action));
}

void SynchronizeHelper::Download() {
    if (!MySocialHelper::IsLogin()) {
        // With nobody signed in there is no cloud copy to wait for, so unforced uploads may go at
        // once.
        isUploadable = true;
        return;
    }
    if (HasSyncKey()) {
        Sync(MySocialHelper::GetSocailId(), true);
        return;
    }
    // No follow-up is needed here: without the sync key there is no mark to remove once the copy
    // is settled.
    Download(GameDataHelper::Get().GetPlayerId(), nullptr);
}

// Asks the service which player belongs to the id, then downloads that player's copy. The sync key
// is removed only in the follow-up, so a lookup cut short is made again by the next check.
void SynchronizeHelper::Sync(const std::string& syncId, bool bySocial) {
    if (bySocial && !CityPlayerHelper::IsSocialId(syncId)) {
        // Not an id the network gives: nothing to look up, and nothing left waiting.
        engine::LogWarning("save sync: a social id that is not digits is not looked up");
        isUploadable = true;
        isDownloading = false;
        return;
    }
    // Stays set across the retries below, so a resume in between does not start another check.
    isDownloading = true;
    engine::LogWarning("######开始同步PlayerId: " + syncId);
    auto request = WithHeader<PB::SyncRequest>();
    request.SyncId = syncId;
    engine::Handle<SynchronizeHelper> self(this);
    ApiHelper::Get().HttpPost<PB::SyncResponse>(
        PlayerServer(), bySocial ? kSyncBySocialCommand : kSyncByCodeCommand, Encode(request),
        [self, syncId](bool ok, std::optional<PB::SyncResponse> reply) {
            if (!self) return;
            SynchronizeHelper& me = *self;
            // The sign-in may have changed while the request was under way. A reply for an id that
            // is no longer the current one is dropped, and the check starts over after the delay.
            if (!ok || !reply || MySocialHelper::GetSocailId() != syncId) {
                me.Retry([self] {
                    if (self) self->Download();
                });
                return;
            }
            const std::string playerId = reply->PlayerId.value_or("");
            engine::LogWarning("######同步下来的PlayerId为: " + playerId);
            if (!playerId.empty()) {
                // Runs after a choice that took, or when there is no usable copy. The player may
                // have taken long to choose, so the id is compared once more before the key is
                // removed.
                me.Download(playerId, [self, syncId] {
                    if (MySocialHelper::GetSocailId() != syncId) return;
                    PlayerPrefsHelper::Store().DeleteKey(kSyncSocialKey);
                    PlayerPrefsHelper::Store().Save();
                    if (self) self->Upload(true);
                });
                return;
            }
            // The service knows no player for this id, so there is nothing to download or choose
            // and the check is settled.
            me.isUploadable = true;
            me.isDownloading = false;
            me.GrantSignInReward(true);
        });
}

// Grants the reward once per saved game: the flag is kept in the saved game, not in the
// preferences, and so travels with its copies. A flag that is not a boolean counts as not granted.
void SynchronizeHelper::GrantSignInReward(bool uploadAfter) {
    if (!MySocialHelper::IsLogin()) return;
    const Json granted = GameDataHelper::Get().GetValue(kRewardKey, Json());
    if (granted.is_boolean() && granted.get<bool>()) return;
    const auto config = ScriptConfig<NormalConfig>::GetDefault();
    if (!config) {
        // Not marked as granted: a later sign-in grants it once the configuration is there.
        engine::LogError("save sync: no configuration for the sign-in reward");
        return;
    }
    // The flag and the grant reach the disk in the grant's one save.
    GameDataHelper::Get().SetValue(kRewardKey, true);
    engine::Handle<SynchronizeHelper> self(this);
    // The upload is handed over as the follow-up of the grant instead of being started beside it.
    BoosterHelper::ShowBoosters(config->LoginFacebookRewardConfig, [self, uploadAfter] {
        if (uploadAfter && self) self->Upload(true);
    });
}

// Parses the text in a temporary helper only to test it, and returns the text itself; OfferCopy
// builds the helper that the chooser keeps.
std::optional<std::string> SynchronizeHelper::UsableCopy(const std::optional<std::string>& data) {
    if (!data) return std::nullopt;
    GameDataHelper probe(*data);
    if (!probe.valid()) {
        engine::LogError("save sync: the stored copy is not a saved game; it is not offered");
        return std::nullopt;
    }
    return *data;
}

void SynchronizeHelper::Download(const std::string& playerId, std::function<void()> action) {
    auto request = WithHeader<PB::DownloadGameDataRequest>();
    request.HashCode = AnalyticsHelper::GetDataHashCode();
    request.PlayerId = playerId;
    engine::LogWarning("######开始下载游戏数据: " + playerId);
    isDownloading = true;
    engine::Handle<SynchronizeHelper> self(this);
    // The request is gone when the reply comes, so the callback carries its own copy of the hash
    // for the log.
    const std::string hashCode = *request.HashCode;
    ApiHelper::Get().HttpPost<PB::DownloadGameDataResponse>(
        PlayerServer(), kDownloadCommand, Encode(request),
        [self, playerId, action, hashCode](bool ok, std::optional<PB::DownloadGameDataResponse> reply) {
            if (!self) return;
            SynchronizeHelper& me = *self;
            engine::LogWarning("######下载游戏数据: " + std::string(ok ? "True" : "False") +
                               ", PlayerId: " + playerId);
            if (!ok || !reply) {
                // Repeats only this download, with the same player id and follow-up, not the whole
                // check.
                me.Retry([self, playerId, action] {
                    if (self) self->Download(playerId, action);
                });
                return;
            }
            std::optional<std::string> copy;
            // A missing or unusable copy counts as an answer, not as a failure, so it leads to
            // NoCopy and not to a retry.
            if (reply->Data) copy = UsableCopy(reply->Data->Data);
            if (copy) {
                engine::LogInfo(">>>>>>>> 下载的游戏数据hashcode " + hashCode);
                me.OfferCopy(std::move(*copy), action);
                return;
            }
            me.NoCopy(action);
        });
}

// Settles a check that found nothing to offer. The reward asks for no upload of its own, because
// the follow-up from Sync uploads anyway and runs after it.
void SynchronizeHelper::NoCopy(std::function<void()> action) {
    isUploadable = true;
    isDownloading = false;
    GrantSignInReward(false);
    if (action) action();
}

bool SynchronizeHelper::OfferCopy(const std::string& text, std::function<void()> action) {
    CloseOpenChooser();
    BaseScene* scene =
        MySceneManager::GetFront().Popup<BaseScene>(kChooserTemplate, &SceneEffects::ScaleFadeInEffect);
    auto* chooser = dynamic_cast<SaveChooser*>(scene);
    if (!chooser) {
        // A popup without the chooser's interface could not take a choice, so it is closed. The
        // follow-up does not run, which leaves the sync key in place for a later check.
        if (scene) MySceneManager::GetFront().Close(scene);
        engine::LogError("save sync: the chooser could not open; the local game stays");
        isUploadable = true;
        isDownloading = false;
        return false;
    }
    // The chooser takes ownership of the parsed copy. After a check, isDownloading stays set until
    // ChooseData clears it.
    chooser->OnStart(GameDataHelper::Get(text), std::move(action));
    return true;
}

// Makes one attempt, unlike the check: a failure is reported to the caller and not retried.
void SynchronizeHelper::Restore(const std::string& dataId, std::function<void(bool offered)> done) {
    auto request = WithHeader<PB::RestoreGameDataRequest>();
    request.DataId = dataId;
    engine::Handle<SynchronizeHelper> self(this);
    ApiHelper::Get().HttpGet<PB::DownloadGameDataResponse>(
        PlayerServer(), kRestoreCommand, Encode(request),
        [self, dataId, done](bool ok, std::optional<PB::DownloadGameDataResponse> reply) {
            // Every way out of the reply goes through this, so a given `done` gets its answer even
            // when the synchroniser is gone.
            auto report = [&done](bool offered) {
                if (done) done(offered);
            };
            if (!self) return report(false);
            if (!ok || !reply || reply->GetErrorCode() != ApiHelper::kSuccess || !reply->Data) {
                engine::LogError("save sync: the saved game " + dataId + " could not be fetched");
                return report(false);
            }
            auto copy = UsableCopy(reply->Data->Data);
            if (!copy) return report(false);
            // No follow-up is passed, since ChooseData already uploads what was chosen.
            report(self->OfferCopy(std::move(*copy), nullptr));
        });
}

void SynchronizeHelper::Upload(bool force) {
    // An unforced request that comes too early is dropped, not queued; it must not send the local
    // game up while the player has yet to choose.
    if (!isUploadable && !force) return;
    const CityPlayer& player = CityPlayerHelper::Get().GetCurrentPlayer();
    auto request = WithHeader<PB::UpdateGameDataRequest>();
    request.PlayerId = player.playerId;
    request.DeviceId = engine::Device::Instance().deviceUniqueIdentifier();
    request.PlayerName = player.GetName();
    request.Avatar = player.avatar;
    const auto inventory = BoosterHelper::Inventory();
    request.Coins = ToWire(inventory->GetBoosterNumber("booster_coins"));
    request.Money = ToWire(inventory->GetBoosterNumber("booster_money"));
    request.GameTime = PlayTime();
    request.Level = player.level;
    request.ClubId = ClubScoreHooks::Get().GetClubId();
    request.Data = GameDataHelper::Get().TOString();
    request.HashCode = AnalyticsHelper::GetDataHashCode();
    // The social id and its platform go together; without an id both stay unset.
    if (!player.socialId.empty()) {
        request.SocialId = player.socialId;
        request.SocialPlatform = player.socialPlatform;
    }
    ApiHelper::Get().HttpPost<Zandrell::ProtoData::BaseResponse>(
        PlayerServer(), kUploadCommand, Encode(request), [](bool ok, auto) {
            // The result is only logged: a failed upload is not repeated here.
            engine::LogWarning(ok ? "######上传游戏数据成功！#####" : "######上传游戏数据失败！#####");
        });
}

// Sends the current saved game along with the request. The callback runs only on success, with an
// empty text when the reply has no code.
void SynchronizeHelper::GetSyncCode(std::function<void(const std::string&)> callback) {
    auto request = WithHeader<PB::GetSyncCodeRequest>();
    request.PlayerId = CityPlayerHelper::Get().GetCurrentPlayer().playerId;
    request.Data = GameDataHelper::Get().TOString();
    request.HashCode = AnalyticsHelper::GetDataHashCode();
    ApiHelper::Get().HttpPost<PB::GetSyncCodeResponse>(
        PlayerServer(), kSyncCodeCommand, Encode(request),
        [callback](bool ok, std::optional<PB::GetSyncCodeResponse> reply) {
            if (!ok || !reply) {
                engine::LogWarning("######获取同步短码失败！#####");
                return;
            }
            const std::string code = reply->Code.value_or("");
            engine::LogWarning("######获取同步短码成功！ " + code + " #####");
            if (callback) callback(code);
        });
}

bool SynchronizeHelper::ChooseData(GameDataHelper& gameDataHelper) {
    for (BaseScene* scene : MySceneManager::GetFront().GetScenes())
        if (dynamic_cast<SaveChooser*>(scene))
            MySceneManager::GetFront().Close(scene, &SceneEffects::ScaleFadeOutEffect);
    GameDataHelper& live = GameDataHelper::Get();
    // The copies are told apart by address, not by content: the live object itself means that the
    // local game stays, and the whole replacement is skipped.
    if (&gameDataHelper != &live) {
        if (BaseScene* title = OpenScreens::Get().Find(ScreenKind::TitleScreen))
            MySceneManager::GetFront().Close(title);
        // No screen may keep showing the old game's rooms once their bundles are gone.
        if (BaseScene* room = OpenScreens::Get().Find(ScreenKind::RoomScreen)) {
            auto& stack = MySceneManager::GetDefault();
            const auto scenes = stack.GetScenes();
            // The room screen may be open in another stack; then nothing is closed here.
            const auto at = std::find(scenes.begin(), scenes.end(), room);
            // Top down to the room screen itself, each once.
            if (at != scenes.end())
                for (auto it = scenes.end(); it != at;) stack.Close(*--it);
        }
        if (const auto city = ScriptConfig<CityConfig>::GetDefault())
            for (const auto& roomConfig : city->Rooms)
                for (const auto& bundle : roomConfig.details_v2())
                    LoaderHelper::Get().UnloadAsset(bundle, true);
        // The local game is kept aside, then the chosen copy replaces it in one write.
        const std::string localText = live.TOString();
        // Written before Save, so the local game is already stored under its own key when the play
        // data is replaced.
        PlayerPrefsHelper::SetRaw(kLocalAsideKey, localText);
        if (!gameDataHelper.Save()) {
            // Nothing goes up either: the cloud copy stays on the service and the local one on the device.
            PlayerPrefsHelper::SetRaw(GameDataHelper::_playData, localText);
            engine::LogError("save sync: the cloud copy could not be stored; the local game stays");
            // The check is over although nothing was chosen, so the next resume may offer the copy
            // again.
            isDownloading = false;
            return false;
        }
        // A level of the replaced game must not end into the chosen one: it is dropped, as after a long
        // absence.
        MySceneManager::GetBack().Clear();
        // Reads the stored copy into the live object, so it must follow the save and come before
        // the room is opened on the new data.
        live.Reload();
        StartUpHooks::Get().ActiveToRoom();
    }
    isUploadable = true;
    isDownloading = false;
    // Passes because the flag was set just above; the kept or chosen game goes up either way.
    Upload(false);
    return true;
}

}  // namespace kestova
