// Reading and writing pictures through SDL_image, apart from the pixel editing: code that only makes and
// edits pictures does not bring in the image libraries.
#include "engine/render/Image.h"

#include <SDL2/SDL_image.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"
#include "engine/core/PictureSize.h"
#include "engine/render/SdlHandles.h"

namespace engine {
namespace {

std::optional<Image> FromSurface(SDL_Surface* loaded, const std::string& what) {
    if (loaded == nullptr) {
        LogError("Cannot decode image " + what + ": " + IMG_GetError());
        return std::nullopt;
    }
    sdl::SurfacePtr source(loaded);
    // Formats whose header Decode does not read are held to the same size once decoded.
    if (auto refusal = PictureSizeRefusal(source->w, source->h); !refusal.empty()) {
        LogError("Cannot decode image " + what + ": " + refusal);
        return std::nullopt;
    }
    sdl::SurfacePtr rgba(SDL_ConvertSurfaceFormat(source.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        LogError("Cannot convert image " + what + ": " + SDL_GetError());
        return std::nullopt;
    }
    Image image(rgba->w, rgba->h);
    const auto* src = static_cast<const uint8_t*>(rgba->pixels);
    const size_t row = static_cast<size_t>(rgba->w) * 4;
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(image.pixels().data() + y * row, src + static_cast<size_t>(y) * rgba->pitch, row);
    }
    return image;
}

// SDL_RWops that appends whatever is written to a byte vector.
struct VectorSink {
    static size_t Write(SDL_RWops* rw, const void* data, size_t size, size_t count) {
        auto* out = static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1);
        const auto* bytes = static_cast<const uint8_t*>(data);
        out->insert(out->end(), bytes, bytes + size * count);
        return count;
    }
    static Sint64 Size(SDL_RWops* rw) {
        return static_cast<Sint64>(static_cast<std::vector<uint8_t>*>(rw->hidden.unknown.data1)->size());
    }
    static Sint64 Seek(SDL_RWops* rw, Sint64, int) { return Size(rw); }
    static size_t Read(SDL_RWops*, void*, size_t, size_t) { return 0; }
    static int Close(SDL_RWops* rw) {
        SDL_FreeRW(rw);
        return 0;
    }
};

std::optional<Image> DecodeNamed(std::span<const uint8_t> bytes, const std::string& what) {
    if (bytes.empty()) {
        LogError("Cannot decode image " + what + ": no data");
        return std::nullopt;
    }
    if (auto size = PeekPictureSize(bytes)) {
        if (auto refusal = PictureSizeRefusal(size->width, size->height); !refusal.empty()) {
            LogError("Cannot decode image " + what + ": " + refusal);
            return std::nullopt;
        }
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return FromSurface(IMG_Load_RW(rw, 1), what);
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
    std::vector<uint8_t> out;
    if (empty()) return out;
    sdl::SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<uint8_t*>(pixels_.data()), width_, height_, 32, width_ * 4, SDL_PIXELFORMAT_RGBA32));
    SDL_RWops* rw = SDL_AllocRW();
    if (!surface || rw == nullptr) {
        if (rw != nullptr) SDL_FreeRW(rw);
        LogError("Cannot encode PNG: out of memory");
        return out;
    }
    rw->hidden.unknown.data1 = &out;
    rw->size = VectorSink::Size;
    rw->seek = VectorSink::Seek;
    rw->read = VectorSink::Read;
    rw->write = VectorSink::Write;
    rw->close = VectorSink::Close;
    if (IMG_SavePNG_RW(surface.get(), rw, 1) != 0) {
        LogError(std::string("Cannot encode PNG: ") + IMG_GetError());
        out.clear();
    }
    return out;
}

}  // namespace engine
