// Shows part of an X11 OpenGL window's back buffer on screen without a swap, so the back buffer keeps its
// pixels for the next frame.
#pragma once

#include <SDL2/SDL.h>

#include <optional>
#include <span>

#include "engine/render/RenderBackend.h"

namespace engine {

class SubBufferCopy {
public:
    // Nothing unless `renderer` draws with OpenGL into an X11 window whose server copies sub-buffers.
    static std::optional<SubBufferCopy> For(SDL_Window* window, SDL_Renderer* renderer);
    // Sends the renderer's queued drawing, then shows `areas` (pixels from the top-left) of the back buffer.
    void Show(SDL_Renderer* renderer, std::span<const PixelRect> areas, int windowHeight) const;

private:
    using Copy = void (*)(void* display, unsigned long window, int x, int y, int width, int height);
    void* display_ = nullptr;
    unsigned long window_ = 0;
    Copy copy_ = nullptr;
};

}  // namespace engine
