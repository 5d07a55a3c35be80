/*
 * Turns image bytes into textures and sprites, and makes scaled or centred pictures by copying
 * pixels one at a time. The pixel work is done on textures; the sprite overloads run it on the
 * sprite's texture and wrap the result through AsSprite, passing null along when there is no
 * texture or the size was refused. Thumbnails and cuts blend nothing: a result pixel is one source
 * pixel or the fill colour. WriteTo differs in changing a texture the caller owns.
 */
#include "framework/SpriteExtension.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"

namespace kestova {

namespace {

bool Inside(const engine::Texture& texture, int x, int y) {
    return x >= 0 && y >= 0 && x < texture.width() && y < texture.height();
}

std::shared_ptr<engine::Texture> Blank(int width, int height, engine::Rgba8 fill = {0, 0, 0, 0}) {
    return std::make_shared<engine::Texture>(engine::Image(width, height, fill));
}

bool SizeOk(int width, int height, const char* what) {
    if (width > 0 && height > 0) return true;
    engine::LogError(std::string(what) + ": a size of " + std::to_string(width) + "x" +
                     std::to_string(height) + " makes no picture");
    return false;
}

// Null in gives null out through ToSprite, so a refused size needs no check in the sprite
// overloads.
std::shared_ptr<engine::Sprite> AsSprite(std::shared_ptr<engine::Texture> texture) {
    return SpriteExtension::ToSprite(texture);
}

}  // namespace

std::shared_ptr<engine::Texture> SpriteExtension::ToTexture(std::span<const uint8_t> buffer) {
    auto texture = std::make_shared<engine::Texture>();
    texture->LoadImage(buffer);
    return texture;
}

std::shared_ptr<engine::Sprite> SpriteExtension::ToSprite(std::span<const uint8_t> buffer) {
    return ToSprite(ToTexture(buffer));
}

std::shared_ptr<engine::Sprite> SpriteExtension::ToSprite(const std::shared_ptr<engine::Texture>& source) {
    if (!source) return nullptr;
    return engine::Sprite::Create(source, engine::Rect{0, 0, float(source->width()), float(source->height())},
                                  {0.5f, 0.5f}, 100);
}

engine::SpriteRenderer& SpriteExtension::ToRenderer(engine::World& world,
                                                    const std::shared_ptr<engine::Sprite>& sprite) {
    auto& renderer = world.CreateObject("Renderer").AddComponent<engine::SpriteRenderer>();
    renderer.sprite.asset = sprite;
    return renderer;
}

engine::Texture& SpriteExtension::WriteTo(const engine::Texture& source, engine::Texture& dest) {
    // Centres the source: 40 pixels in a width of 100 start at 30, while 140 pixels start at -20,
    // so the first 20 columns fall outside and are skipped below.
    const int ox = (dest.width() - source.width()) / 2;
    const int oy = (dest.height() - source.height()) / 2;
    for (int x = 0; x < source.width(); ++x) {
        for (int y = 0; y < source.height(); ++y) {
            if (!Inside(dest, ox + x, oy + y)) continue;
            engine::Color c = source.GetPixel(x, y);
            // Copied pixels become fully opaque whatever alpha the source had; pixels of dest
            // outside the copied area stay as they were.
            c.a = 1;
            dest.SetPixel(ox + x, oy + y, c);
        }
    }
    dest.Apply();
    return dest;
}

std::shared_ptr<engine::Texture> SpriteExtension::GetThumbnails(const engine::Texture& source, int width,
                                                                int height) {
    // Never larger than the source, which keeps both steps below at 1 or more. The size check
    // comes after this, so it also guards the divisions against 0.
    width = std::min(width, source.width());
    height = std::min(height, source.height());
    if (!SizeOk(width, height, "GetThumbnails")) return nullptr;
    auto result = Blank(width, height);
    // Whole-number step between sampled pixels: 200 pixels down to 50 gives 4, so columns 0, 4, 8
    // and on to 196 are read.
    const int sx = source.width() / width;
    const int sy = source.height() / height;
    for (int x = 0; x < width; ++x)
        for (int y = 0; y < height; ++y)
            result->SetPixel(
                x, y,
                Inside(source, sx * x, sy * y) ? source.GetPixel(sx * x, sy * y) : engine::Color{0, 0, 0, 0});
    result->Apply();
    return result;
}

std::shared_ptr<engine::Texture> SpriteExtension::GetThumbnails(const engine::Texture& source, int scale) {
    if (scale <= 0) {
        engine::LogError("GetThumbnails: the scale must be above 0, not " + std::to_string(scale));
        return nullptr;
    }
    // A scale above the source's width or height makes that side 0, which the other overload logs
    // and answers with null.
    return GetThumbnails(source, source.width() / scale, source.height() / scale);
}

std::shared_ptr<engine::Sprite> SpriteExtension::GetThumbnails(const engine::Sprite& sourceImage, int scale) {
    return sourceImage.texture ? AsSprite(GetThumbnails(*sourceImage.texture, scale)) : nullptr;
}

std::shared_ptr<engine::Sprite> SpriteExtension::GetThumbnails(const engine::Sprite& source, int width,
                                                               int height) {
    return source.texture ? AsSprite(GetThumbnails(*source.texture, width, height)) : nullptr;
}

std::shared_ptr<engine::Texture> SpriteExtension::GetCut(const engine::Texture& source, int width,
                                                         int height) {
    // Must come before the step is worked out, since both sizes are divisors there.
    if (!SizeOk(width, height, "GetCut")) return nullptr;
    // One step serves both axes, so proportions are kept, and the larger one wins. For 400x200
    // into 100x100 it is max(4, 2) = 4.
    const int a = std::max(source.width() / width, source.height() / height);
    // Offsets centre the sampled area and may be negative. In the same example bx is 0 and by is
    // (200 - 400) * 0.5 = -100, so result row 25 reads source row 0 and row 74 reads row 196.
    const int bx = int((source.width() - width * a) * 0.5);
    const int by = int((source.height() - height * a) * 0.5);
    auto result = Blank(width, height, {255, 255, 255, 255});
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const int px = a * x + bx, py = a * y + by;
            // Samples outside the source are skipped and leave the opaque white fill: rows 0 to 24
            // and 75 to 99 in that example.
            if (Inside(source, px, py)) result->SetPixel(x, y, source.GetPixel(px, py));
        }
    }
    result->Apply();
    return result;
}

std::shared_ptr<engine::Sprite> SpriteExtension::GetCut(const engine::Sprite& source, int width, int height) {
    return source.texture ? AsSprite(GetCut(*source.texture, width, height)) : nullptr;
}

}  // namespace kestova
