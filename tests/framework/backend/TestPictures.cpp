/*
 * Makes PNG bytes of one opaque colour in a given size and reads a sprite's size from its texture.
 */
#include "tests/framework/backend/TestPictures.h"

#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace kestova::testing {

std::vector<std::uint8_t> PngBytes(int width, int height) {
    return engine::Image(width, height, {10, 20, 30, 255}).EncodePng();
}

std::pair<int, int> SpriteSize(const std::shared_ptr<engine::Sprite>& sprite) {
    return {sprite->texture->width(), sprite->texture->height()};
}

}  // namespace kestova::testing
