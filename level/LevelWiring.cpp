#include "level/LevelWiring.h"

#include "board/model/LevelFiles.h"
#include "economy/EconomySeams.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "framework/AudioHelper.h"
#include "framework/MySceneManager.h"
#include "framework/SceneEffects.h"
#include "level/LevelCompletedScene.h"
#include "level/LevelRoadHooks.h"
#include "level/LevelRun.h"
#include "level/LevelStartScene.h"
#include "level/OutOfMovesScene.h"
#include "level/PlayScene.h"
#include "level/SmallPopups.h"
#include "level/TutorialLevel.h"

namespace kestova {
namespace {

const SceneEffect kScaleIn = &SceneEffects::ScaleFadeInEffect;
const SceneEffect kScaleOut = &SceneEffects::ScaleFadeOutEffect;

}  // namespace

void InstallLevelRoad(engine::World& world, const TextAssetSource& levels) {
    auto& hooks = LevelRoadHooks::Get();
    hooks.world = &world;
    const TextAssetSource* source = &levels;
    hooks.loadLevel = [source](const std::string& type, int level) { return LoadLevel(*source, type, level); };
    hooks.openStartPopup = [](StartPopupArgs args) { LevelStartScene::Open(std::move(args)); };
    hooks.openCompleted = [](int coins, int money, int tokens) { LevelCompletedScene::Open(coins, money, tokens); };
    hooks.openHeartTip = [] {
        auto* popup = MySceneManager::GetDefault().Popup<HeartTipScene>("Scenes/HeartTipScene", kScaleIn, kScaleOut);
        if (popup) popup->OnStart({});
    };
    hooks.showOutOfMoves = [](const std::string& title, const std::vector<std::pair<std::string, int>>& goals, int number,
                              std::function<void(bool, const RevivalConfig*)> answer) {
        OutOfMovesScene::Open(false, title, goals, number, std::move(answer));
    };
    hooks.startTutorial = [](engine::GameObject& board, const std::string& type, int level, std::function<void()> done) {
        TutorialLevel::Start(board, type, level, std::move(done));
    };
    hooks.playSound = [&world](const std::string& clip) { AudioHelper::GetSound(world).Play(clip); };
    hooks.playMusic = [&world](const std::string& clip) { AudioHelper::GetMusic(world).Play(clip); };
    hooks.playFaildSound = [&world] { AudioHelper::GetSound(world).Play("level_faild.mp3"); };
    // Stand-in navigation: no curtain and no bundles to load yet.
    hooks.joinToPlay = [](const std::string& type, int level, const std::vector<std::string>& pieces,
                          const LevelConfig& levelConfig, PlayCompletedCallback completed) {
        MySceneManager::GetDefault().Clear();
        auto* screen = MySceneManager::GetBack().Navigation<PlayScene>(PlayScene::kPrefab);
        if (!screen) {
            engine::LogError("The level screen cannot be opened");
            return;
        }
        screen->OnStart(type, level, pieces, levelConfig, std::move(completed));
    };
    hooks.joinToRoom = [&world](std::function<void()> then, bool popupChain) {
        MySceneManager::GetDefault().Clear();
        engine::GameObject& backdrop = world.CreateObject("Room");
        MySceneManager::GetBack().Navigation<BaseScene>(backdrop);
        if (then) then();
        if (popupChain) KestovaHelper2::JoinPlayLevel();
    };
    EconomySeams::Get().startHeartTip = [](BaseScene& popup, std::function<void()> bought) {
        if (auto* tip = dynamic_cast<HeartTipScene*>(&popup)) tip->OnStart(std::move(bought));
    };
}

}  // namespace kestova
