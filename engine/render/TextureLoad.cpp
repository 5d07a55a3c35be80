// Textures from picture files and bytes: apart from the texture itself, so code that only makes textures
// from pixels does not bring in the image libraries.
#include "engine/render/Texture.h"

#include <filesystem>

namespace engine {

std::shared_ptr<Texture> Texture::Load(const std::string& path) {
    auto image = Image::LoadFile(path);
    if (!image) return nullptr;
    return std::make_shared<Texture>(std::move(*image), std::filesystem::path(path).stem().string());
}

bool Texture::LoadImage(std::span<const uint8_t> bytes) {
    auto image = Image::Decode(bytes);
    if (!image) return false;
    image_ = std::move(*image);
    ++version_;
    return true;
}

}  // namespace engine
