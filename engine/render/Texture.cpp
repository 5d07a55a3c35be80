/*
 * Builds textures from an image or as render targets, and converts between Color and the image's
 * Rgba8 on pixel access.
 */
#include "engine/render/Texture.h"

#include "engine/render/ColorConvert.h"

namespace engine {

Texture::Texture() : image_(2, 2, Rgba8{}) {}

Texture::Texture(Image image, std::string name) : name_(std::move(name)), image_(std::move(image)) {}

std::shared_ptr<Texture> Texture::CreateRenderTarget(PixelSize size, std::string name) {
    auto texture = std::make_shared<Texture>(Image(), std::move(name));
    texture->renderTarget_ = true;
    texture->targetSize_ = size;
    return texture;
}

Color Texture::GetPixel(int x, int y) const {
    return ToColor(image_.GetPixel(x, y));
}

// Leaves the version alone, so many edits can share one Apply.
void Texture::SetPixel(int x, int y, Color color) {
    image_.SetPixel(x, y, ToRgba8(color));
}

}  // namespace engine
