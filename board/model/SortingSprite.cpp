#include "board/model/SortingSprite.h"

#include <unordered_map>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/ArmatureAnimation.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace kestova {
namespace {
// Children's descendants first, then the child itself.
void PostOrder(engine::Transform& t, std::vector<engine::GameObject*>& out) {
    for (int i = 0; i < t.childCount(); ++i) {
        engine::Transform* child = t.GetChild(i);
        PostOrder(*child, out);
        out.push_back(&child->gameObject());
    }
}
}  // namespace

void SortingSprite::OnMessage(std::string_view name, const std::any& arg) {
    if (name != "UpdateSortingLayer") return;
    if (const int* order = std::any_cast<int>(&arg)) UpdateSortingLayer(*order);
}

void SortingSprite::UpdateSortingLayer(int sortingOrder) {
    std::vector<engine::GameObject*> objects;
    PostOrder(transform(), objects);
    std::unordered_map<const engine::GameObject*, int> index;
    for (int i = 0; i < int(objects.size()); ++i) index[objects[std::size_t(i)]] = i;
    auto orderOf = [&](const engine::Component& c) {
        auto it = index.find(&c.gameObject());
        return sortingOrder + (it == index.end() ? -1 : it->second);
    };
    engine::GameObject& self = gameObject();
    for (auto* r : self.GetComponentsInChildren<engine::SpriteRenderer>()) r->sortingOrder = orderOf(*r);
    for (auto* r : self.GetComponentsInChildren<engine::ParticleSystem>()) r->sortingOrder = orderOf(*r);
    for (auto* r : self.GetComponentsInChildren<engine::ArmatureAnimation>()) r->sortingOrder = orderOf(*r);
    for (auto* c : self.GetComponentsInChildren<engine::Component>()) {
        if (auto* target = dynamic_cast<SortingLayerTarget*>(c)) target->UpdateLayer(orderOf(*c));
    }
}

}  // namespace kestova
