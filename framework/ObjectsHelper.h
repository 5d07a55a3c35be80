// A pool of objects made from templates, keyed by template path, one pool per component type.
#pragma once

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonClass.h"
#include "framework/TypeName.h"

namespace kestova {

template <class T>
class ObjectsHelper : public SingletonClass<ObjectsHelper<T>> {
public:
    std::map<std::string, std::vector<engine::Handle<T>>> objects;
    engine::Handle<engine::GameObject> _ObjectsHelper;

    ObjectsHelper() {
        auto& root = engine::World::Current()->CreateObject("ObjectsHelper/" + ShortTypeName<T>());
        root.SetPersistent(true);
        _ObjectsHelper = engine::Handle<engine::GameObject>(root);
    }

    // A parked instance for the path (the one parked last), else a new one from the template.
    T* CreateObject(const std::string& assetPath) {
        auto it = objects.find(assetPath);
        if (it != objects.end()) {
            auto& stack = it->second;
            // Instances destroyed while parked (ClearAll, or by their owner) are skipped.
            while (!stack.empty()) {
                engine::Handle<T> top = stack.back();
                stack.pop_back();
                if (T* t = top.get()) {
                    t->gameObject().SetActive(true);
                    return t;
                }
            }
        }
        engine::GameObject* made = PrefabSource::Create(assetPath);
        if (!made) return nullptr;
        T* t = made->GetComponent<T>();
        made->SetName(assetPath);
        return t;
    }

    // Parks the instance under the pool's root, switched off.
    void DestroyObject(T* t) {
        if (!t) return;
        auto& stack = objects[t->gameObject().name()];
        const bool parked =
            std::any_of(stack.begin(), stack.end(), [t](const auto& h) { return h.get() == t; });
        if (!parked) stack.emplace_back(t);
        if (_ObjectsHelper) t->transform().SetParent(&_ObjectsHelper->transform(), false);
        t->gameObject().SetActive(false);
    }

    // Destroys every parked object and empties the pools.
    void ClearAll() {
        if (_ObjectsHelper) {
            auto& world = _ObjectsHelper->world();
            const auto children = _ObjectsHelper->transform().children();
            for (auto* child : children) world.Destroy(child->gameObject());
        }
        objects.clear();
    }
};

}  // namespace kestova
