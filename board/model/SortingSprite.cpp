#include "board/model/SortingSprite.h"

#include <cstddef>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace kestova {
namespace {
struct Placed {
    engine::GameObject* object;
    int order;  // post-order index among the descendants
};

// Numbers every descendant in post order (a child's descendants, then the child) and lists, in the
// pre-order a children walk takes, the live objects active in the hierarchy, each with its number.
void Number(engine::Transform& t, bool listed, int& next, std::vector<Placed>& out) {
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        engine::GameObject& go = child->gameObject();
        const bool shown = listed && go.IsAlive() && go.activeInHierarchy();
        const std::size_t at = out.size();
        if (shown) out.push_back({&go, 0});
        Number(*child, shown, next, out);
        if (shown) out[at].order = next;
        ++next;
    }
}

}  // namespace

void SortingSprite::OnMessage(std::string_view name, const std::any& arg) {
    if (name != "UpdateSortingLayer") return;
    if (const int* order = std::any_cast<int>(&arg)) UpdateSortingLayer(*order);
}

void SortingSprite::UpdateSortingLayer(int sortingOrder) {
    engine::GameObject& self = gameObject();
    const engine::World& world = self.world();
    std::vector<Placed> placed;
    int next = 0;
    const bool selfShown = self.IsAlive() && self.activeInHierarchy();
    if (selfShown) placed.push_back({&self, -1});
    Number(transform(), selfShown, next, placed);
    // Renderers first, then the widgets that take an order, each found before any is told.
    std::vector<std::pair<SortingLayerTarget*, int>> targets;
    for (const Placed& p : placed) {
        const int order = sortingOrder + p.order;
        for (const auto& c : p.object->components()) {
            if (!c->IsAlive()) continue;
            // Most components are plain sprite renderers, which are nothing else: no cast need ask.
            engine::Component& component = *c;
            if (typeid(component) == typeid(engine::SpriteRenderer)) {
                static_cast<engine::SpriteRenderer&>(component).sortingOrder = order;
                continue;
            }
            if (auto* renderer = world.PartOf<engine::SpriteRenderer>(component))
                renderer->sortingOrder = order;
            if (auto* particles = world.PartOf<engine::ParticleSystem>(component))
                particles->sortingOrder = order;
            if (auto* armature = world.PartOf<engine::ArmatureAnimation>(component))
                armature->sortingOrder = order;
            if (auto* target = world.PartOf<SortingLayerTarget>(component))
                targets.emplace_back(target, order);
        }
    }
    for (auto [target, order] : targets) target->UpdateLayer(order);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SortingSprite);

}  // namespace kestova
