// A region of a texture with a pivot, placed in the world at a fixed number of pixels per unit.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

struct Sprite {
    std::string name;
    std::shared_ptr<Texture> texture;
    Rect rect;               // in texture pixels, origin top-left
    Vec2 pivot{0.5f, 0.5f};  // 0..1 of the rect, origin bottom-left
    float pixelsPerUnit = 100;

    // The whole texture, centred; nullptr for a missing texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, std::string name = {});
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture> texture, Rect rect,
                                          Vec2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100);

    // Size and lower-left corner in local units.
    Vec2 size() const { return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit}; }
    Vec2 min() const { return {-pivot.x * size().x, -pivot.y * size().y}; }
    // Texture coordinates of the rect's top-left and bottom-right corners.
    Vec2 uvMin() const;
    Vec2 uvMax() const;
};

}  // namespace engine
