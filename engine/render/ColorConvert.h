// Conversions between float colours of the scene and 8-bit colours of pixels and vertices.
#pragma once

#include <cmath>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

inline uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(Clamp01(v) * 255.f));
}
inline Rgba8 ToRgba8(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}
inline Color ToColor(Rgba8 c) {
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

}  // namespace engine
