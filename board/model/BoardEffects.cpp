/*
 * Makes a prefab under the component's own object when that object starts, either as a scaled
 * effect or as a board effect on a particle layer. An empty prefab name, or one from which nothing
 * can be made, leaves the object without an effect.
 */
#include "board/model/BoardEffects.h"

#include "board/model/ParticleSystemHelper.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "framework/PrefabSource.h"

namespace kestova {

void EffectPrefab::Start() {
    // Until the interface layer shows effects, the effect is made like a board effect, at the given scale.
    engine::GameObject* effect = prefab.empty() ? nullptr : PrefabSource::Create(prefab, &transform());
    if (!effect) return;
    effect->transform().SetLocalScale({localScale, localScale, localScale});
    // Puts the effect exactly on its owner, whatever offset the prefab brings along.
    effect->transform().SetLocalPosition({0, 0, 0});
}

void GeneratePrefab::Start() {
    engine::GameObject* effect = prefab.empty() ? nullptr : PrefabSource::Create(prefab, &transform());
    if (!effect) return;
    ParticleSystemHelper::UpdateParticleSystemLayer(effect->transform(), 265);
    if (!isNormal) ParticleSystemHelper::DestoryParticleSystem(effect->transform());
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(EffectPrefab, Field("prefab", &EffectPrefab::prefab),
                         Field("localScale", &EffectPrefab::localScale));
KESTOVA_DEFINE_COMPONENT(GeneratePrefab, Field("prefab", &GeneratePrefab::prefab),
                         Field("isNormal", &GeneratePrefab::isNormal));

}  // namespace kestova
