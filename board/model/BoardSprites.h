// Where board pieces find sprites by loader name (the asset loader, or a stand-in in tests).
#pragma once

#include <memory>
#include <string_view>

namespace engine {
struct Sprite;
}  // namespace engine

namespace kestova {

class SpriteSource {
public:
    virtual ~SpriteSource() = default;
    // The named sprite, or none when missing.
    virtual std::shared_ptr<engine::Sprite> Find(std::string_view loaderName) = 0;
};

// The source in use; none until the game or a test sets one. Not owned.
class BoardSprites {
public:
    static SpriteSource* Get();
    static void Set(SpriteSource* source);
    // None (with a warning) when there is no source or no such sprite.
    static std::shared_ptr<engine::Sprite> Find(std::string_view loaderName);
};

}  // namespace kestova
