#include "level/LevelWiring.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "framework/MySceneManager.h"
#include "framework/PrefabSource.h"
#include "level/PlayScene.h"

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
}

}  // namespace kestova
