// Interface sprites found by name through the asset layer.
#pragma once

#include <memory>
#include <string>

namespace engine {
struct Sprite;
}

namespace kestova {

// Where the bundles keep interface sprites.
inline constexpr const char* kUiSpriteFolder = "Sprites/UI/";

// A sprite by loader name; a bare file name is also looked up under kUiSpriteFolder.
// Null when no asset of that name is loaded (not logged: callers decide on fallbacks).
std::shared_ptr<engine::Sprite> FindUiSprite(const std::string& name);

}  // namespace kestova
