// Tells whether a renderer's OpenGL is drawn by the CPU, where SDL's own software renderer costs less.
#pragma once

#include <SDL2/SDL.h>

namespace engine {

// True when `renderer` draws with OpenGL through a software rasteriser (Mesa's llvmpipe or softpipe).
bool RasterisesGlInSoftware(SDL_Renderer* renderer);

}  // namespace engine
