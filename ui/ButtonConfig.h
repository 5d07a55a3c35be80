// The button, embedded-item and item-interface records shared by the message box and the inbox rows.
#pragma once

#include <any>
#include <functional>
#include <string>

#include "engine/core/Math.h"

namespace engine {
class Component;
}

namespace kestova {

// One button to place: where, from which template, with which text and what it does.
struct ButtonConfig {
    std::string parent;
    std::string prefab;
    std::string label;
    // Given the pressed button (message box) or the row widget (inbox).
    std::function<void(engine::Component*)> onClick;
    engine::Vec3 localPosition;
    bool isDefault = false;
    bool isExclamationMark = false;
};

// One item template to place, and the value handed to it.
struct PrefabConfig {
    std::string parent;
    std::string prefab;
    std::any content;
    engine::Vec3 localPosition;
};

// A component of an item template that fills the item from a record's content.
class IPrefabUI {
public:
    virtual ~IPrefabUI() = default;
    virtual void ReceiveMessage(const std::any& obj) = 0;
};

}  // namespace kestova
