/*
 * Puts chosen rectangles of the back buffer on screen through a GLX extension. For checks the
 * renderer, the window system and the extension in turn, and Show then calls the function pointer
 * it found without testing it again.
 */
#include "engine/render/SubBufferCopy.h"

#include <SDL2/SDL_syswm.h>

#include <cstring>
#include <string_view>

namespace engine {

std::optional<SubBufferCopy> SubBufferCopy::For(SDL_Window* window, SDL_Renderer* renderer) {
#if defined(SDL_VIDEO_DRIVER_X11)
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || std::string_view(info.name) != "opengl")
        return std::nullopt;
    SDL_SysWMinfo wm;
    // SDL reads this version to know the struct's layout, so it must be set before the query.
    SDL_VERSION(&wm.version);
    if (!SDL_GetWindowWMInfo(window, &wm) || wm.subsystem != SDL_SYSWM_X11) return std::nullopt;
    using Extensions = const char* (*)(Display*, int);
    auto extensions = reinterpret_cast<Extensions>(SDL_GL_GetProcAddress("glXQueryExtensionsString"));
    const char* list =
        extensions ? extensions(wm.info.x11.display, DefaultScreen(wm.info.x11.display)) : nullptr;
    // GLX can return an address even for an unsupported function, so the extension list has to
    // name it too.
    if (list == nullptr || std::strstr(list, "GLX_MESA_copy_sub_buffer") == nullptr) return std::nullopt;
    SubBufferCopy copy;
    copy.display_ = wm.info.x11.display;
    copy.window_ = wm.info.x11.window;
    copy.copy_ = reinterpret_cast<Copy>(SDL_GL_GetProcAddress("glXCopySubBufferMESA"));
    if (copy.copy_ == nullptr) return std::nullopt;
    return copy;
#else
    (void)window;
    (void)renderer;
    return std::nullopt;
#endif
}

// In a window 600 high, an area at y 10 with height 50 is copied from row 540.
void SubBufferCopy::Show(SDL_Renderer* renderer, std::span<const PixelRect> areas, int windowHeight) const {
    SDL_RenderFlush(renderer);
    // The copy counts rows from the bottom of the window.
    for (const PixelRect& area : areas)
        copy_(display_, window_, area.x, windowHeight - area.y - area.height, area.width, area.height);
}

}  // namespace engine
