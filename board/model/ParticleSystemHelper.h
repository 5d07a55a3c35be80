// Spawns board effects from their templates at a drawing order; they go away when their particles are done.
#pragma once

#include <string_view>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace kestova {

class ParticleSystemHelper {
public:
    // Made without parent, then parented to `parent` and moved to `position`; none when missing.
    static engine::GameObject* Instantiate(std::string_view name, engine::Transform* parent,
                                           engine::Vec3 position, int sortingOrder);
    // Made without parent at `position`.
    static engine::GameObject* Instantiate(std::string_view name, engine::Vec3 position, int sortingOrder);
    // Made as a child of `parent`, placed by the template's own local position. An empty name is no effect.
    static engine::GameObject* Instantiate(std::string_view name, engine::Transform* parent,
                                           int sortingOrder);

    // Every active renderer below `root` draws at `sortingOrder`.
    static void UpdateParticleSystemLayer(engine::Transform& root, int sortingOrder);
    // Destroys `root`'s object after its longest particle system; never when one loops or there is none.
    static void DestoryParticleSystem(engine::Transform& root);
    // Every active sprite, particle and skeletal renderer below `root` is no longer clipped by a mask.
    static void ClearSpriteMaskInteraction(engine::Transform& root);
};

}  // namespace kestova
