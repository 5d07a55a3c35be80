#include "level/LevelWiring.h"

#include "board/model/LevelFiles.h"
#include "economy/EconomyHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/AudioHelper.h"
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
#include "ui/InventoryHooks.h"

namespace kestova {
namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;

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
    hooks.openStartPopup = [](StartPopupArgs args) { LevelStartScene::Open(std::move(args)); };
    hooks.openCompleted = [](int coins, int money, int tokens) { LevelCompletedScene::Open(coins, money, tokens); };
    hooks.openHeartTip = [] {
        auto* popup = MySceneManager::GetDefault().Popup<HeartTipScene>("Scenes/HeartTipScene", kScaleIn, kScaleOut);
        if (popup) popup->OnStart({});
    };
    hooks.startTutorial = [](engine::GameObject& board, const std::string& type, int level,
                             std::function<void()> done) {
        TutorialLevel::Start(board, type, level, std::move(done));
    };
    // The start popup's toggle of a booster unlocking on this level is lifted and pointed at.
    InventoryHooks::Get().guidedTap = [](engine::ui::Button& button, const std::string& message) {
        TutorialHelper::ForceDegreeButton(button, message, {0, 300}, 0.78f, 1.0f, "fx_tanchuang.prefab", nullptr);
    };
    EconomyHooks::Get().startHeartTip = [](BaseScene& popup, std::function<void()> bought) {
        if (auto* tip = dynamic_cast<HeartTipScene*>(&popup)) tip->OnStart(std::move(bought));
    };
}

}  // namespace kestova
