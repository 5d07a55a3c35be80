// The object tree of a template: names, placement, components and their field values as JSON.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Math.h"

namespace engine {

struct TemplateComponent {
    std::string type;
    bool enabled = true;
    nlohmann::json fields = nlohmann::json::object();
};

struct TemplateNode {
    std::string name;
    bool active = true;
    int layer = 0;
    std::string tag;
    Vec3 position{};
    Vec3 rotation{};
    Vec3 scale{1, 1, 1};
    nlohmann::json rect;  // null unless an interface object
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;
};

}  // namespace engine
