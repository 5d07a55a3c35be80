/*
 * Judges from the GL driver's own renderer string whether OpenGL runs on the CPU; a failed step on
 * the way answers false.
 */
#include "engine/render/SoftwareGl.h"

#include <SDL2/SDL_opengl.h>

#include <string_view>

namespace engine {

bool RasterisesGlInSoftware(SDL_Renderer* renderer) {
    SDL_RendererInfo info;
    // The prefix test also takes in SDL's "opengles2" renderer.
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !std::string_view(info.name).starts_with("opengl"))
        return false;
    // The renderer leaves its context current once made.
    if (SDL_GL_GetCurrentContext() == nullptr) return false;
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    // Looked up at run time, so this call needs no link to the GL library.
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* name = getString ? getString(GL_RENDERER) : nullptr;
    if (name == nullptr) return false;
    const std::string_view rasteriser(reinterpret_cast<const char*>(name));
    return rasteriser.find("llvmpipe") != std::string_view::npos ||
           rasteriser.find("softpipe") != std::string_view::npos;
}

}  // namespace engine
