#include "level/LevelWiring.h"

#include "economy/EconomyHooks.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "level/HeartTipScene.h"
#include "level/PlayScene.h"
#include "level/TutorialHelper.h"
#include "ui/InventoryHooks.h"

namespace kestova {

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
    // The start popup's toggle of a booster unlocking on this level is lifted and pointed at.
    InventoryHooks::Get().guidedTap = [](engine::ui::Button& button, const std::string& message) {
        TutorialHelper::ForceDegreeButton(button, message, {0, 300}, 0.78f, 1.0f, "fx_tanchuang.prefab",
                                          nullptr);
    };
    EconomyHooks::Get().startHeartTip = [](BaseScene& popup, std::function<void()> bought) {
        if (auto* tip = dynamic_cast<HeartTipScene*>(&popup)) tip->OnStart(std::move(bought));
    };
}

}  // namespace kestova
