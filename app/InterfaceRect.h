// Builds interface objects in code, for the screens that have no template.
#pragma once

#include <string>

#include "engine/core/Math.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace kestova::app {

// A child with a rect: centred at `position` with `size`, or stretched over its parent.
engine::GameObject& Rect(engine::World& world, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 position, engine::Vec2 size, bool stretch = false);
// A white centred label object of its own: stretched over `parent` as "Text", or placed under its own name.
engine::ui::Text& Caption(engine::World& world, engine::GameObject& parent, const std::string& text, int size,
                          const std::string& name = "Text", engine::Vec2 position = {}, engine::Vec2 area = {});
// A coloured button of `size` at `position` with a caption.
engine::ui::Button& Tile(engine::World& world, engine::GameObject& parent, const std::string& name,
                         engine::Vec2 position, engine::Vec2 size, engine::Color color, const std::string& text);

}  // namespace kestova::app
