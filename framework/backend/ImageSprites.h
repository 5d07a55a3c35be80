// Sprites from downloaded picture bytes and back to PNG; kept apart from the HTTP headers, whose Image
// differs.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine {
struct Sprite;
}

namespace kestova {

class ImageSprites {
public:
    // The whole texture, centred. Bytes that are no picture leave the decoder's blank texture.
    static std::shared_ptr<engine::Sprite> FromBytes(std::span<const std::uint8_t> bytes,
                                                     const std::string& name);
    static std::vector<std::uint8_t> EncodePng(const engine::Sprite& sprite);
};

}  // namespace kestova
