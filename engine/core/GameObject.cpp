/*
 * Keeps an object's components and answers lookups by type, passing activity changes and new
 * components on to the world. The first lookup of a type fills a cache that later ones reuse, and
 * attaching a component empties it. Subtree walks recurse through the children of the transforms.
 */
#include "engine/core/GameObject.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(World& world, std::string&& name)
    : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_->OnActiveChanged(*this);
}

void GameObject::SetLayer(int layer) {
    if (layer < 0 || layer > 31) {
        LogError("layer " + std::to_string(layer) + " out of range 0..31 on \"" + name_ + "\"");
        return;
    }
    layer_ = layer;
}

void GameObject::SendMessage(std::string_view name, const std::any& arg) {
    // Receivers may add components; only the ones present when the message was sent get it.
    size_t n = components_.size();
    // The second bound covers a list that a handler has made shorter.
    for (size_t i = 0; i < n && i < components_.size(); ++i) {
        Component* c = components_[i].get();
        if (c->IsAlive()) c->OnMessage(name, arg);
    }
}

void GameObject::AttachComponent(std::unique_ptr<Component> component) {
    Component& c = *component;
    c.gameObject_ = this;
    components_.push_back(std::move(component));
    // Must come before registration: Awake may run in there and look up the new component, which a
    // stale result would miss.
    ForgetLookups();
    world_->RegisterComponent(c);
}

// The span points into matches_, so it holds only until a lookup of a new type or a new component
// changes that storage.
std::span<const GameObject::Match> GameObject::MatchesOf(const std::type_info& type, CastFn cast) const {
    for (const Lookup& l : lookups_)
        if (l.type == &type) return {matches_.data() + l.first, l.count};
    Lookup l{&type, matches_.size(), 0};
    for (const auto& c : components_) {
        if (!c->IsAlive()) continue;
        if (void* p = world_->CastOf(*c, type, cast)) {
            matches_.push_back({c.get(), p});
            ++l.count;
        }
    }
    // Stored even with a count of 0, so a type this object lacks isn't searched for again.
    lookups_.push_back(l);
    return {matches_.data() + l.first, l.count};
}

void GameObject::VisitSubtree(bool includeInactive,
                              const std::function<bool(const GameObject&)>& visit) const {
    VisitImpl(includeInactive, visit);
}

bool GameObject::VisitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const {
    // True means carry on: a dead or skipped object hides its own subtree, but its siblings are
    // still visited. False comes only from the visitor and ends the walk at every level.
    if (!IsAlive()) return true;
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!visit(*this)) return false;
    for (Transform* child : transform_.children())
        if (!child->gameObject().VisitImpl(includeInactive, visit)) return false;
    return true;
}

}  // namespace engine
