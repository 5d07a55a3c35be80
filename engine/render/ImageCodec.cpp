// Reading and writing pictures, apart from the pixel editing: code that only makes and edits pictures does
// not bring in the image libraries.
#include "engine/render/Image.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/platform/DecodedImage.h"

namespace engine {
namespace {

std::optional<Image> DecodeNamed(std::span<const uint8_t> bytes, const std::string& what) {
    auto decoded = DecodeImage(bytes, what);
    if (!decoded) return std::nullopt;
    Image image(decoded->width, decoded->height);
    image.pixels() = std::move(decoded->rgba);
    return image;
}

}  // namespace

std::optional<Image> Image::LoadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        LogError("Cannot decode image " + path + ": cannot open the file");
        return std::nullopt;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return DecodeNamed(bytes, path);
}

std::optional<Image> Image::Decode(std::span<const uint8_t> bytes) {
    return DecodeNamed(bytes, "from memory");
}

bool Image::SavePng(const std::string& path) const {
    if (empty()) {
        LogError("Cannot write empty image to " + path);
        return false;
    }
    const std::vector<uint8_t> png = EncodePng();
    if (png.empty()) return false;
    // Every step is checked: a full disk shows only at the write, the flush or the close.
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        LogError("Cannot write PNG " + path + ": " + std::strerror(errno));
        return false;
    }
    errno = 0;
    bool ok = std::fwrite(png.data(), 1, png.size(), out) == png.size() && std::fflush(out) == 0;
    int error = errno;
    if (std::fclose(out) != 0) {
        ok = false;
        if (error == 0) error = errno;
    }
    if (!ok) LogError("Cannot write PNG " + path + ": " + std::strerror(error));
    return ok;
}

std::vector<uint8_t> Image::EncodePng() const {
    if (empty()) return {};
    return engine::EncodePng(width_, height_, pixels_);
}

}  // namespace engine
