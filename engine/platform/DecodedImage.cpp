#include "engine/platform/DecodedImage.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PictureSize.h"

namespace engine {

std::optional<DecodedImage> DecodeImage(std::span<const uint8_t> bytes, std::string_view what) {
    auto fail = [&](const char* reason) {
        LogError("Cannot decode image " + std::string(what) + ": " + reason);
        return std::nullopt;
    };
    if (bytes.empty()) return fail("no data");
    if (auto size = PeekPictureSize(bytes)) {
        if (auto refusal = PictureSizeRefusal(size->width, size->height); !refusal.empty()) return fail(refusal.c_str());
    }
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (!source) return fail(SDL_GetError());
    SDL_Surface* loaded = IMG_Load_RW(source, 1);
    if (!loaded) return fail(IMG_GetError());
    // Formats whose header is not read above are held to the same size once decoded.
    if (auto refusal = PictureSizeRefusal(loaded->w, loaded->h); !refusal.empty()) {
        SDL_FreeSurface(loaded);
        return fail(refusal.c_str());
    }
    SDL_Surface* converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!converted) return fail(SDL_GetError());
    DecodedImage image;
    image.width = converted->w;
    image.height = converted->h;
    image.rgba.resize(static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4);
    SDL_LockSurface(converted);
    for (int row = 0; row < image.height; ++row) {
        std::memcpy(
            image.rgba.data() + static_cast<size_t>(row) * static_cast<size_t>(image.width) * 4,
            static_cast<const uint8_t*>(converted->pixels) + static_cast<size_t>(row) * converted->pitch,
            static_cast<size_t>(image.width) * 4);
    }
    SDL_UnlockSurface(converted);
    SDL_FreeSurface(converted);
    return image;
}

}  // namespace engine
