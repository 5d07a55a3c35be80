// Builds interface objects in code for the stand-in screens.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace kestova::app {

// A child with a rect: centred at `position` with `size`, or stretched over its parent.
engine::GameObject& Rect(engine::World& world, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 position, engine::Vec2 size, bool stretch = false);

}  // namespace kestova::app
