// Test helper: the object at a slash path under a parent, made (empty) where a part is missing.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

namespace kestova::testing {

inline engine::GameObject& ChildAt(engine::World& world, engine::GameObject& parent, const std::string& path) {
    engine::GameObject* at = &parent;
    size_t start = 0;
    while (start <= path.size()) {
        const size_t slash = path.find('/', start);
        const std::string name = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        engine::GameObject* next = nullptr;
        for (auto* c : at->transform().children())
            if (c->gameObject().name() == name) next = &c->gameObject();
        at = next ? next : &world.CreateObject(name, &at->transform());
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return *at;
}

}  // namespace kestova::testing
