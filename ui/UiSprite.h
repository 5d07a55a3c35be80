// Interface sprites found by name through the asset layer.
#pragma once

#include <memory>
#include <string>

namespace engine {
struct Sprite;
}

namespace kestova {

// Null when no asset of that name is loaded (not logged: callers decide on fallbacks).
std::shared_ptr<engine::Sprite> FindUiSprite(const std::string& name);

}  // namespace kestova
