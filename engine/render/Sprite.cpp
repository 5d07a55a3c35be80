/*
 * Builds sprites as a pixel rectangle on a shared texture and turns that rectangle into texture
 * coordinates. Both Create overloads give null for a null texture.
 */
#include "engine/render/Sprite.h"

namespace engine {

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, std::string name) {
    if (!texture) return nullptr;
    Rect rect{0, 0, static_cast<float>(texture->width()), static_cast<float>(texture->height())};
    // The size is read before this move empties `texture`; the name below therefore comes from
    // sprite->texture.
    auto sprite = Create(std::move(texture), rect);
    sprite->name = name.empty() ? sprite->texture->name() : std::move(name);
    return sprite;
}

Vec2 Sprite::uvMin() const {
    // A missing or zero-width texture divides by 1, which avoids a division by zero.
    const float tw = static_cast<float>(texture && texture->width() > 0 ? texture->width() : 1);
    const float th = static_cast<float>(texture && texture->height() > 0 ? texture->height() : 1);
    return {rect.x / tw, rect.y / th};
}

Vec2 Sprite::uvMax() const {
    const float tw = static_cast<float>(texture && texture->width() > 0 ? texture->width() : 1);
    const float th = static_cast<float>(texture && texture->height() > 0 ? texture->height() : 1);
    // In a texture 256 wide, x 64 and width 32 give u from 0.25 to 0.375.
    return {(rect.x + rect.width) / tw, (rect.y + rect.height) / th};
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot,
                                       float pixelsPerUnit) {
    if (!texture) return nullptr;
    auto sprite = std::make_shared<Sprite>();
    sprite->name = texture->name();
    sprite->texture = std::move(texture);
    sprite->rect = rect;
    sprite->pivot = pivot;
    // Zero, negative and NaN values all fall back to 100.
    sprite->pixelsPerUnit = pixelsPerUnit > 0 ? pixelsPerUnit : 100;
    return sprite;
}

}  // namespace engine
