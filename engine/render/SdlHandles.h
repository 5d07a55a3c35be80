// unique_ptr wrappers that free SDL resources with the matching SDL call.
#pragma once

#include <SDL2/SDL.h>

#include <memory>

namespace engine::sdl {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
struct TextureDeleter {
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
// SDL_DestroyRenderer also frees the textures made from that renderer, so a TexturePtr must go
// before its RendererPtr. A class holding both declares the renderer first, since members are
// destroyed in reverse order.
struct RendererDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
};
struct WindowDeleter {
    void operator()(SDL_Window* w) const { SDL_DestroyWindow(w); }
};
struct RWopsDeleter {
    void operator()(SDL_RWops* rw) const { SDL_RWclose(rw); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;
using TexturePtr = std::unique_ptr<SDL_Texture, TextureDeleter>;
using RendererPtr = std::unique_ptr<SDL_Renderer, RendererDeleter>;
using WindowPtr = std::unique_ptr<SDL_Window, WindowDeleter>;
using RWopsPtr = std::unique_ptr<SDL_RWops, RWopsDeleter>;

// Counted SDL_InitSubSystem/SDL_QuitSubSystem so several users can share one subsystem.
class SubsystemGuard {
public:
    explicit SubsystemGuard(Uint32 flags) : flags_(flags), ok_(SDL_InitSubSystem(flags) == 0) {}
    // Only a successful init raised SDL's count for these flags; lowering it after a failed one
    // could shut the subsystem down under another user.
    ~SubsystemGuard() {
        if (ok_) SDL_QuitSubSystem(flags_);
    }
    // A copy would quit twice for one init.
    SubsystemGuard(const SubsystemGuard&) = delete;
    SubsystemGuard& operator=(const SubsystemGuard&) = delete;
    bool ok() const { return ok_; }

private:
    Uint32 flags_;
    bool ok_;
};

}  // namespace engine::sdl
