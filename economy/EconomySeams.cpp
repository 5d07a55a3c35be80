#include "economy/EconomySeams.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/RectTransform.h"

namespace kestova {

void EconomySeams::ShowStore(const std::string& booster, std::function<void()> onClose) {
    if (showStore) return showStore(booster, std::move(onClose));
    engine::LogWarning("Store is not built yet; \"" + booster + "\" is not offered");
}

void EconomySeams::OpenLocalSale() {
    if (openLocalSale) openLocalSale();
}

void EconomySeams::ShowReceivedBox(const BoosterPackageConfig& package, float gray,
                                   std::function<void()> pressed) {
    if (showReceivedBox) return showReceivedBox(package, gray, std::move(pressed));
    // Without the box the grant goes on to its flight, so it is never stuck in memory.
    if (pressed) pressed();
}

void EconomySeams::SetGray(engine::Transform& button) {
    if (setGray) setGray(button);
}

std::string EconomySeams::AppendInputBusy() {
    std::string key = "economy_busy_" + std::to_string(nextKey_++);
    if (appendInputBusy)
        appendInputBusy(key);
    else
        busy_.insert(key);
    return key;
}

void EconomySeams::DeleteInputBusy(const std::string& key) {
    if (deleteInputBusy)
        deleteInputBusy(key);
    else
        busy_.erase(key);
}

engine::Transform& EconomySeams::Overlay() {
    if (overlay)
        if (engine::Transform* t = overlay()) return *t;
    engine::World& world = *engine::World::Current();
    // Found again by name, so a destroyed overlay or one of an earlier world is never reused.
    if (engine::GameObject* go = world.FindByName("UIEffect"))
        if (go->GetComponent<engine::ui::Canvas>()) return go->transform();
    engine::GameObject& go = world.CreateObject("UIEffect");
    go.SetPersistent(true);
    auto& canvas = go.AddComponent<engine::ui::Canvas>();
    canvas.sortingOrder = 32767;
    go.AddComponent<engine::ui::CanvasScaler>().settings.referenceResolution = {1920, 1080};
    return go.transform();
}

}  // namespace kestova
