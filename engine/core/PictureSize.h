// Reads a picture's size from its header, so a picture too large to draw is refused before it is decoded.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace engine {

// The largest width and height a picture may have: 4096 x 4096 is 64 MB once decoded. Larger ones
// would take minutes and gigabytes to decode and draw.
inline constexpr int kMaxPictureSide = 4096;

struct PictureSize {
    int64_t width = 0;
    int64_t height = 0;
};

// The size a PNG, JPEG, GIF or BMP header declares; nothing for other formats or a header cut short.
std::optional<PictureSize> PeekPictureSize(std::span<const uint8_t> bytes);

// Empty when a picture of this size may be decoded, else the reason it is refused.
std::string PictureSizeRefusal(int64_t width, int64_t height);

}  // namespace engine
