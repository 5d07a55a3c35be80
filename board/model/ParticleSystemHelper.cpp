/*
 * Creates an effect from a named prefab, puts its active renderers on one sorting order and
 * schedules its destruction from the durations of its particle systems. The two overloads that
 * take a position share one path: spawn without parent, attach if a parent is given, position,
 * then Finish. The remaining overload spawns directly under the parent and leaves the position
 * alone. A null result means no effect was made.
 */
#include "board/model/ParticleSystemHelper.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "framework/PrefabSource.h"

namespace kestova {
namespace {

// An empty name never reaches PrefabSource, but it is logged like a missing asset.
engine::GameObject* Spawn(std::string_view name, engine::Transform* parent) {
    engine::GameObject* made = name.empty() ? nullptr : PrefabSource::Create(std::string(name), parent);
    if (!made) engine::LogError("asset " + std::string(name) + " no find!");
    return made;
}

void Finish(engine::GameObject& effect, int sortingOrder) {
    ParticleSystemHelper::UpdateParticleSystemLayer(effect.transform(), sortingOrder);
    ParticleSystemHelper::DestoryParticleSystem(effect.transform());
}

}  // namespace

engine::GameObject* ParticleSystemHelper::Instantiate(std::string_view name, engine::Transform* parent,
                                                      engine::Vec3 position, int sortingOrder) {
    engine::GameObject* effect = Spawn(name, nullptr);
    if (!effect) return nullptr;
    if (parent) effect->transform().SetParent(parent, true);
    // Set after parenting, so the world position holds whatever the parent's own transform is.
    effect->transform().SetPosition(position);
    Finish(*effect, sortingOrder);
    return effect;
}

engine::GameObject* ParticleSystemHelper::Instantiate(std::string_view name, engine::Vec3 position,
                                                      int sortingOrder) {
    return Instantiate(name, nullptr, position, sortingOrder);
}

engine::GameObject* ParticleSystemHelper::Instantiate(std::string_view name, engine::Transform* parent,
                                                      int sortingOrder) {
    // Tested before Spawn, which would log the empty name as an error.
    if (name.empty()) return nullptr;
    engine::GameObject* effect = Spawn(name, parent);
    if (!effect) return nullptr;
    Finish(*effect, sortingOrder);
    return effect;
}

// Inactive objects are passed over, so a child activated later keeps the order it had.
void ParticleSystemHelper::UpdateParticleSystemLayer(engine::Transform& root, int sortingOrder) {
    for (auto* renderer : root.gameObject().GetComponentsInChildren<engine::Renderer>(false)) {
        renderer->sortingOrder = sortingOrder;
    }
}

void ParticleSystemHelper::DestoryParticleSystem(engine::Transform& root) {
    auto systems = root.gameObject().GetComponentsInChildren<engine::ParticleSystem>(false);
    if (systems.empty()) return;
    float longest = 0;
    for (auto* system : systems) {
        // One looping system keeps the whole effect alive, and whoever spawned it has to destroy
        // it.
        if (system->looping) return;
        longest = std::max(longest, system->duration);
    }
    // With durations 0.5, 2 and 1 the delay is 2 seconds, and the object goes with all its
    // children.
    root.gameObject().world().Destroy(root.gameObject(), longest);
}

void ParticleSystemHelper::ClearSpriteMaskInteraction(engine::Transform& root) {
    for (auto* renderer : root.gameObject().GetComponentsInChildren<engine::Renderer>(false)) {
        renderer->maskInteraction = engine::SpriteMaskInteraction::None;
    }
}

}  // namespace kestova
