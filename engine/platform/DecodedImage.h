// A decoded picture in 8-bit RGBA, rows top to bottom, ready to become a texture.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace engine {

struct DecodedImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// PNG, JPEG and the other formats SDL_image reads. Nothing (and a logged error naming `what`) on bad bytes
// or a picture larger than kMaxPictureSide on a side.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view what);

}  // namespace engine
