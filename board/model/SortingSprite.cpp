#include "board/model/SortingSprite.h"

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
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

// Where a component type holds each part that takes an order, found by casting once per type: a failed
// dynamic_cast walks the whole hierarchy, and a piece is made of a few types seen over and over.
struct Takes {
    static constexpr std::ptrdiff_t kNot = PTRDIFF_MIN;
    std::ptrdiff_t renderer = kNot, particles = kNot, armature = kNot, target = kNot;
};

template <class T>
std::ptrdiff_t OffsetAs(engine::Component& c) {
    T* part = dynamic_cast<T*>(&c);
    if (!part) return Takes::kNot;
    return std::ptrdiff_t(reinterpret_cast<std::uintptr_t>(part) - reinterpret_cast<std::uintptr_t>(&c));
}

template <class T>
T* PartAt(engine::Component& c, std::ptrdiff_t offset) {
    if (offset == Takes::kNot) return nullptr;
    return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(&c) + std::uintptr_t(offset));
}

const Takes& TakesOf(engine::Component& c) {
    thread_local std::unordered_map<const std::type_info*, Takes> known;
    auto [at, fresh] = known.try_emplace(&typeid(c));
    if (fresh)
        at->second = {OffsetAs<engine::SpriteRenderer>(c), OffsetAs<engine::ParticleSystem>(c),
                      OffsetAs<engine::ArmatureAnimation>(c), OffsetAs<SortingLayerTarget>(c)};
    return at->second;
}
}  // namespace

void SortingSprite::OnMessage(std::string_view name, const std::any& arg) {
    if (name != "UpdateSortingLayer") return;
    if (const int* order = std::any_cast<int>(&arg)) UpdateSortingLayer(*order);
}

void SortingSprite::UpdateSortingLayer(int sortingOrder) {
    engine::GameObject& self = gameObject();
    // Kept between calls: nothing below calls out until the widgets are told, after the last read.
    thread_local std::vector<Placed> placed;
    placed.clear();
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
            const Takes& takes = TakesOf(component);
            if (auto* renderer = PartAt<engine::SpriteRenderer>(component, takes.renderer))
                renderer->sortingOrder = order;
            if (auto* particles = PartAt<engine::ParticleSystem>(component, takes.particles))
                particles->sortingOrder = order;
            if (auto* armature = PartAt<engine::ArmatureAnimation>(component, takes.armature))
                armature->sortingOrder = order;
            if (auto* target = PartAt<SortingLayerTarget>(component, takes.target))
                targets.emplace_back(target, order);
        }
    }
    for (auto [target, order] : targets) target->UpdateLayer(order);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SortingSprite);

}  // namespace kestova
