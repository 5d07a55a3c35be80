#include "app/LevelWiring.h"

#include "economy/EconomyHooks.h"
#include "level/HeartTipScene.h"
#include "level/LevelWiring.h"
#include "level/TutorialHelper.h"
#include "ui/InventoryHooks.h"

namespace kestova {

void InstallLevel(engine::World& world, const TextAssetSource& levels) {
    InstallLevelRoad(world, levels);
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
