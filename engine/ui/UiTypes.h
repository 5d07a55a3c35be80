// Value types the interface code shares on top of the engine maths: 8-bit colours, mesh vertices, anchors.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Math.h"

namespace engine::ui {

// 8-bit colour as stored in meshes.
struct Color32 {
    uint8_t r = 255;
    uint8_t g = 255;
    uint8_t b = 255;
    uint8_t a = 255;
    friend bool operator==(const Color32&, const Color32&) = default;
};

inline uint8_t ToByte(float v) {
    return static_cast<uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f));
}
inline Color32 ToColor32(Color c) {
    return {ToByte(c.r), ToByte(c.g), ToByte(c.b), ToByte(c.a)};
}
inline Color ToColor(Color32 c) {
    return {c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f};
}

// Rectangles (engine::Rect) here have y growing upwards: (x, y) is the bottom-left corner.

// Where content sits in its rectangle; also the child alignment of layout groups.
enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

struct UiVertex {
    Vec2 position;
    Color32 color;
    Vec2 uv;
};

}  // namespace engine::ui
