/*
 * Fills, reads, writes and greys a picture held as one flat byte array, four bytes to a pixel, row
 * after row.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cstring>

namespace engine {

Image::Image(int width, int height, Rgba8 fill) : width_(std::max(0, width)), height_(std::max(0, height)) {
    // The cast comes first so the product is worked out in size_t and not in int, which large
    // sides could overflow.
    const size_t count = static_cast<size_t>(width_) * height_;
    // Headless play makes large blank sprite pictures; one byte repeated is a plain memset.
    if (fill.r == fill.g && fill.g == fill.b && fill.b == fill.a) {
        pixels_.assign(count * 4, fill.r);
        return;
    }
    pixels_.resize(count * 4);
    const uint8_t pixel[4] = {fill.r, fill.g, fill.b, fill.a};
    for (size_t i = 0; i < count; ++i) std::memcpy(&pixels_[i * 4], pixel, 4);
}

Rgba8 Image::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {0, 0, 0, 0};
    const uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

void Image::SetPixel(int x, int y, Rgba8 color) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = pixels_.data() + (static_cast<size_t>(y) * width_ + x) * 4;
    p[0] = color.r;
    p[1] = color.g;
    p[2] = color.b;
    p[3] = color.a;
}

Image Image::Desaturated() const {
    Image grey = *this;
    auto& px = grey.pixels_;
    for (size_t i = 0; i < px.size(); i += 4) {
        // The weights add up to 1000 and the 500 rounds to the nearest: pure red gives (255 * 299
        // + 500) / 1000 = 76, and white stays 255. Alpha is left alone.
        const int luma = (px[i] * 299 + px[i + 1] * 587 + px[i + 2] * 114 + 500) / 1000;
        px[i] = px[i + 1] = px[i + 2] = static_cast<uint8_t>(luma);
    }
    return grey;
}

}  // namespace engine
