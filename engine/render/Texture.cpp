#include "engine/render/Texture.h"

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/render/ColorConvert.h"

namespace engine {

Texture::Texture() : image_(2, 2, Rgba8{}) {}

Texture::Texture(Image image, std::string name) : name_(std::move(name)), image_(std::move(image)) {}

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    auto image = Image::LoadFile(path);
    if (!image) return nullptr;
    return std::make_shared<Texture>(std::move(*image), std::filesystem::path(path).stem().string());
}

std::shared_ptr<Texture> Texture::CreateRenderTarget(PixelSize size, std::string name) {
    auto texture = std::make_shared<Texture>(Image(), std::move(name));
    texture->renderTarget_ = true;
    texture->targetSize_ = size;
    return texture;
}

bool Texture::LoadImage(std::span<const uint8_t> bytes) {
    auto image = Image::Decode(bytes);
    if (!image) return false;
    image_ = std::move(*image);
    ++version_;
    return true;
}

Color Texture::GetPixel(int x, int y) const {
    return ToColor(image_.GetPixel(x, y));
}

void Texture::SetPixel(int x, int y, Color color) {
    image_.SetPixel(x, y, ToRgba8(color));
}

}  // namespace engine
