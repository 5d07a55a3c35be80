#include "level/LevelWiring.h"

#include "board/model/LevelFiles.h"
#include "economy/ContinueWinRunningHelper.h"
#include "economy/EconomySeams.h"
#include "economy/KestovaVideoHelper.h"
#include "economy/PurchasingDelivery.h"
#include "economy/SafeScene.h"
#include "economy/SaleOffers.h"
#include "economy/SaveUpload.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/AudioHelper.h"
#include "framework/LocalizationHelper.h"
#include "framework/MemoryStringExtensions.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "framework/SceneEffects.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelRoadHooks.h"
#include "level/LevelRun.h"
#include "level/LevelStartScene.h"
#include "level/OutOfMovesScene.h"
#include "level/PlayScene.h"
#include "level/SmallPopups.h"
#include "level/TutorialHelper.h"
#include "level/TutorialLevel.h"
#include "ui/InventorySource.h"
#include "ui/SafeRules.h"

namespace kestova {
namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;

// Purchases, adverts and events of the economy.
void InstallRoadEconomy(LevelRoadHooks& hooks) {
    hooks.openLocalSale = [](std::function<void()> done) { return KestovaHelper3::OpenLocalSale(std::move(done)); };
    // The road has already put the money into the bank; this only plays the fill.
    hooks.safeAnimation = [](int64_t oldNumber, int64_t newNumber, std::function<void()> then) {
        KestovaHelper3::UpdateSafeUI();
        auto* scene = MySceneManager::GetBack().Popup<SafeAnimationScene>(SafeAnimationScene::kPrefab, kScaleIn);
        if (!scene) {
            engine::LogWarning("The piggy-bank fill cannot be shown");
            if (then) then();
            return;
        }
        scene->OnStart(oldNumber, newNumber, std::move(then));
    };
    hooks.safeFullCoins = [] { return int64_t(KestovaHelper2::SafeFullCoins()); };
    hooks.upload = &SaveUpload::Upload;
    hooks.purchasingPrice = &KestovaHelper::GetPurchasingPrice;
    hooks.levelResult = &KestovaVideoHelper::LevelResult;
    hooks.failedNumber = &KestovaVideoHelper::FailedNumber;
    hooks.winStreakRunning = &ContinueWinRunningHelper::IsRunning;
    hooks.getWinNumber = &ContinueWinRunningHelper::GetWinNumber;
    hooks.setWinNumber = &ContinueWinRunningHelper::SetWinNumber;
    hooks.setStart = &ContinueWinRunningHelper::SetStart;
    hooks.showOutOfMoves = [](const std::string& title, const std::vector<std::pair<std::string, int>>& goals,
                              int number, int faildNumber, std::function<void(bool, const RevivalConfig*)> answer) {
        std::vector<ElementConfig> elements;
        for (const auto& [name, count] : goals) elements.push_back({name, count});
        // An empty offer means none was taken: the level reads no offer.
        KestovaVideoHelper::ShowOutOfMoves(
            title, elements, number, faildNumber, [answer = std::move(answer)](bool success, const RevivalConfig& offer) {
                if (answer) answer(success, success ? &offer : nullptr);
            });
    };
    hooks.isStartVideoAvailable = &KestovaVideoHelper::IsStartVideoAvailable;
    hooks.randomStartBooster = &KestovaVideoHelper::RandomStartBooster;
    hooks.showStartVideo = [](std::function<void(bool)> done) { KestovaVideoHelper::ShowStartVideo(std::move(done)); };
    hooks.showSavemeVideo = [](std::function<void(bool)> done) { KestovaVideoHelper::ShowSavemeVideoAd(std::move(done)); };
    hooks.isDailyLifeVideoAvailable = &KestovaVideoHelper::IsDailyLifeVideoAvailable;
    hooks.showDailyLifeVideo = [](std::function<void(bool)> done) {
        KestovaVideoHelper::ShowDailyLifeVideo(std::move(done));
    };
    hooks.uploadAnalytics = &KestovaVideoHelper::UploadAnalytics;
}

}  // namespace

void OpenPlayScreen(const std::string& type, int level, const std::vector<std::string>& pieces,
                    const LevelConfig& levelConfig, PlayCompletedCallback completed) {
    // Without the level screen no level starts: the result of a level left before its first move gives
    // back what the press spent.
    engine::GameObject* made = PrefabSource::Create(PlayScene::kPrefab);
    if (!made) {
        engine::LogError("The level screen cannot be opened");
        if (completed) completed(PlayData{});
        return;
    }
    MySceneManager::GetDefault().Clear();
    auto* screen = MySceneManager::GetBack().Navigation<PlayScene>(*made);
    screen->OnStart(type, level, pieces, levelConfig, std::move(completed));
}

void InstallLevelRoad(engine::World& world, const TextAssetSource& levels) {
    auto& hooks = LevelRoadHooks::Get();
    hooks.world = &world;
    hooks.levels = &levels;
    const TextAssetSource* source = &levels;
    hooks.loadLevel = [source](const std::string& type, int level) { return LoadLevel(*source, type, level); };
    hooks.openStartPopup = [](StartPopupArgs args) { LevelStartScene::Open(std::move(args)); };
    hooks.openCompleted = [](int coins, int money, int tokens) { LevelCompletedScene::Open(coins, money, tokens); };
    hooks.openHeartTip = [] {
        auto* popup = MySceneManager::GetDefault().Popup<HeartTipScene>("Scenes/HeartTipScene", kScaleIn, kScaleOut);
        if (popup) popup->OnStart({});
    };
    hooks.startTutorial = [](engine::GameObject& board, const std::string& type, int level, std::function<void()> done) {
        TutorialLevel::Start(board, type, level, std::move(done));
    };
    hooks.playSound = [&world](const std::string& clip) { AudioHelper::GetSound(world).Play(clip); };
    hooks.playMusic = [&world](const std::string& clip) { AudioHelper::GetMusic(world).Play(clip); };
    hooks.playFaildSound = [&world] { AudioHelper::GetSound(world).Play("level_faild.mp3"); };
    hooks.toast = [](const std::string& key) {
        MemoryStringExtensions::showAsToast(LocalizationHelper::Get("NormalRegions")->GetString(key), {0, 0, 0},
                                            "toast_message_ui.prefab", 2.0f);
    };
    InstallRoadEconomy(hooks);
    // The start popup's toggle of a booster unlocking on this level is lifted and pointed at.
    InventorySource::Get().guidedTap = [](engine::ui::Button& button, const std::string& message) {
        TutorialHelper::ForceDegreeButton(button, message, {0, 300}, 0.78f, 1.0f, "fx_tanchuang.prefab", nullptr);
    };
    EconomySeams::Get().startHeartTip = [](BaseScene& popup, std::function<void()> bought) {
        if (auto* tip = dynamic_cast<HeartTipScene*>(&popup)) tip->OnStart(std::move(bought));
    };
}

}  // namespace kestova
