// Small pictures encoded as PNG bytes, for tests that serve or pack images.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/platform/DecodedImage.h"

// A width x height PNG filled with one colour.
inline std::string SolidPng(int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    const std::vector<uint8_t> png = engine::EncodePng(width, height, rgba);
    return std::string(png.begin(), png.end());
}
