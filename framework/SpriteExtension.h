// Turns pictures into sprites and makes small or cropped copies of readable textures.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace engine {
class SpriteRenderer;
class World;
}  // namespace engine

namespace kestova {

class SpriteExtension {
public:
    // A 2x2 texture that takes the picture's size when the bytes decode.
    static std::shared_ptr<engine::Texture> ToTexture(std::span<const uint8_t> buffer);
    static std::shared_ptr<engine::Sprite> ToSprite(std::span<const uint8_t> buffer);
    // The whole texture, pivot in the centre, 100 pixels per unit; null for a null texture.
    static std::shared_ptr<engine::Sprite> ToSprite(const std::shared_ptr<engine::Texture>& source);
    // A new object "Renderer" showing the sprite.
    static engine::SpriteRenderer& ToRenderer(engine::World& world,
                                              const std::shared_ptr<engine::Sprite>& sprite);

    // Copies the source, opaque, into the middle of dest; pixels that fall outside dest are dropped.
    static engine::Texture& WriteTo(const engine::Texture& source, engine::Texture& dest);
    // Point-sampled copy of at most the source's size.
    static std::shared_ptr<engine::Texture> GetThumbnails(const engine::Texture& source, int width,
                                                          int height);
    static std::shared_ptr<engine::Texture> GetThumbnails(const engine::Texture& source, int scale);
    static std::shared_ptr<engine::Sprite> GetThumbnails(const engine::Sprite& sourceImage, int scale);
    static std::shared_ptr<engine::Sprite> GetThumbnails(const engine::Sprite& source, int width, int height);
    // Exactly width x height: the picture shrunk by a whole factor to fit, centred, white margins.
    static std::shared_ptr<engine::Texture> GetCut(const engine::Texture& source, int width, int height);
    static std::shared_ptr<engine::Sprite> GetCut(const engine::Sprite& source, int width, int height);
};

}  // namespace kestova
