// A decoded picture in 8-bit RGBA, rows top to bottom, ready to become a texture; PNG and JPEG in and out.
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

// PNG or JPEG. Nothing (and a logged error naming `what`) on bad bytes, another format, or a picture larger
// than kMaxPictureSide on a side.
std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view what);

// An 8-bit RGBA PNG of width x height pixels; empty (and a logged error) when it cannot be made.
std::vector<uint8_t> EncodePng(int width, int height, std::span<const uint8_t> rgba);

}  // namespace engine
