// A scene object: name, active flag, layer, tag, transform and the components it owns.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/ComponentList.h"
#include "engine/core/Object.h"
#include "engine/core/SmallVector.h"
#include "engine/core/Transform.h"

namespace engine {

class World;

class GameObject : public Object {
public:
    // Taken by reference: the world hands over the name it was given, so a new object moves it once.
    GameObject(World& world, std::string&& name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int layer() const { return layer_; }
    void SetLayer(int layer);  // 0..31; out-of-range values are refused with a log
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    // Kept for objects that must survive a change of screen; the game has one scene, so it is a marker.
    bool isPersistent() const { return persistent_; }
    void SetPersistent(bool persistent) { persistent_ = persistent; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return *world_; }

    // Awake runs inside, unless the object is inactive in the hierarchy: then at its first activation.
    template <class T, class... A>
    T& AddComponent(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        AttachComponent(std::move(c));
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const Match& m : MatchesOf(typeid(T), &CastTo<T>))
            if (m.component->IsAlive()) return static_cast<T*>(m.cast);
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetComponents() const {
        std::vector<T*> out;
        AppendComponents(out);
        return out;
    }
    template <class T>
    void AppendComponents(std::vector<T*>& out) const {
        for (const Match& m : MatchesOf(typeid(T), &CastTo<T>))
            if (m.component->IsAlive()) out.push_back(static_cast<T*>(m.cast));
    }
    // Self first, then children depth-first; inactive objects are skipped unless asked for.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        T* found = nullptr;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            found = go.GetComponent<T>();
            return found == nullptr;
        });
        return found;
    }
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        VisitSubtree(includeInactive, [&](const GameObject& go) {
            go.AppendComponents(out);
            return true;
        });
        return out;
    }
    // Self, then each ancestor in turn.
    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform_; t; t = t->parent())
            if (T* c = t->gameObject().GetComponent<T>()) return c;
        return nullptr;
    }

    // Every live component of this object gets OnMessage; none needs to handle it.
    void SendMessage(std::string_view name, const std::any& arg = {});

    // All components including destroyed ones not yet freed; for the engine's own passes.
    const ComponentList& components() const { return components_; }

    // Pre-order walk over live objects; the visitor returns false to stop.
    void VisitSubtree(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

private:
    friend class World;
    friend class Transform;
    void AttachComponent(std::unique_ptr<Component> component);
    bool VisitImpl(bool includeInactive, const std::function<bool(const GameObject&)>& visit) const;

    // The interface looks up the same few types on every object every frame, and a failed cast compares
    // type names: each type's matches are kept until a component is added or freed. Destroyed ones
    // stay listed and are skipped by their callers, as in components_.
    struct Match {
        Component* component;
        void* cast;
    };
    struct Lookup {
        const std::type_info* type;
        std::size_t first, count;
    };
    using CastFn = void* (*)(Component*);
    template <class T>
    static void* CastTo(Component* c) {
        return dynamic_cast<T*>(c);
    }
    std::span<const Match> MatchesOf(const std::type_info& type, CastFn cast) const;
    void ForgetLookups() const {
        lookups_.clear();
        matches_.clear();
    }

    World* world_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool persistent_ = false;
    bool destroyQueued_ = false;
    bool freed_ = false;         // its destroy hooks have run; the world frees it at the end of the pass
    std::size_t worldSlot_ = 0;  // where the world keeps it
    Transform transform_;
    ComponentList components_;
    // In place: most objects are asked about a few types only, and a busy board makes many objects.
    mutable SmallVector<Lookup, 4> lookups_;
    mutable SmallVector<Match, 4> matches_;
};

}  // namespace engine
