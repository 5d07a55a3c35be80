/*
 * Decodes picture bytes into a new texture wrapped in a sprite, and encodes a sprite's texture
 * back to PNG; EncodePng dereferences that texture, so the sprite must have one.
 */
#include "framework/backend/ImageSprites.h"

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace kestova {

std::shared_ptr<engine::Sprite> ImageSprites::FromBytes(std::span<const std::uint8_t> bytes,
                                                        const std::string& name) {
    auto texture = std::make_shared<engine::Texture>();
    texture->LoadImage(bytes);
    return engine::Sprite::Create(texture, name);
}

std::vector<std::uint8_t> ImageSprites::EncodePng(const engine::Sprite& sprite) {
    return sprite.texture->EncodeToPng();
}

}  // namespace kestova
