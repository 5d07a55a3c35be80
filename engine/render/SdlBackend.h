// SDL2 back-end: a resizable window, or the offscreen video driver for frames without a display.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/RenderBackend.h"
#include "engine/render/SdlHandles.h"
#include "engine/render/SubBufferCopy.h"

namespace engine {

struct SdlBackendOptions {
    std::string title = "Kestova";
    PixelSize size = {540, 960};
    // Uses the offscreen video driver and the software renderer: no display needed.
    bool offscreen = false;
};

class SdlBackend : public RenderBackend {
public:
    // Returns nullptr (and logs why) when SDL cannot give a window and renderer.
    static std::unique_ptr<SdlBackend> Create(const SdlBackendOptions& options);
    ~SdlBackend() override;

    TextureId CreateTexture(const Image& image) override;
    void UpdateTexture(TextureId texture, const Image& image) override;
    TextureId CreateRenderTarget(PixelSize size) override;
    void DestroyTexture(TextureId texture) override;
    PixelSize TextureSize(TextureId texture) const override;
    PixelSize OutputSize() const override { return frameSize_; }
    void SetTarget(TextureId target) override;
    void Clear(Rgba8 color) override;
    void ClearArea(Rgba8 color, PixelRect area) override;
    void Draw(const DrawBatch& batch) override;
    void CopyArea(TextureId from, PixelRect area) override;
    void Present() override;
    void PresentAreas(std::span<const PixelRect> areas) override;
    Image ReadPixels() override;

    // Call after a window resize event; the frame follows the window's drawable size.
    void SyncWithWindow();
    SDL_Window* window() const { return window_.get(); }
    bool offscreen() const { return offscreen_; }

private:
    struct Entry {
        sdl::TexturePtr texture;
        PixelSize size;
        bool renderTarget = false;
    };
    // A picture drawn scaled past an edge of the target, kept at the size it is drawn: SDL's software
    // renderer scales all of such a picture again for every draw, whatever part of it the clip lets show.
    struct Stretched {
        TextureId source = 0;
        SDL_Rect part{};
        PixelSize size;
        sdl::TexturePtr picture;
        uint64_t usedAt = 0;
    };

    SdlBackend() = default;
    bool MakeFrame(PixelSize size);
    // Where OpenGL only rasterises on the CPU, SDL's software renderer draws the same for less.
    void PreferSoftwareOverSoftwareGl();
    SDL_Texture* Lookup(TextureId id) const;
    // Draws `batch` from a kept stretched picture where SDL would scale the whole picture for it; false
    // when the batch is not such a draw.
    bool DrawStretched(const DrawBatch& batch, SDL_Texture* texture, SDL_BlendMode blend);
    SDL_Texture* StretchedPicture(TextureId source, SDL_Texture* texture, const SDL_Rect& part,
                                  PixelSize size);
    void ForgetStretched(TextureId source);

    std::unique_ptr<sdl::SubsystemGuard> video_;
    sdl::WindowPtr window_;
    sdl::RendererPtr renderer_;
    // Everything is drawn into this target, so the frame can always be read back.
    sdl::TexturePtr frame_;
    PixelSize frameSize_;
    TextureId target_ = 0;
    TextureId nextId_ = 1;
    std::map<TextureId, Entry> textures_;
    bool offscreen_ = false;
    // Where the window can show part of its back buffer, nothing is swapped: the back buffer keeps the
    // last frame presented, and a frame that changed a little copies only that part.
    std::optional<SubBufferCopy> subBuffer_;
    // The software renderer draws into the window's own surface, which also keeps the last frame.
    bool softwareWindow_ = false;
    bool softwareRenderer_ = false;
    bool backHoldsFrame_ = false;
    std::vector<SDL_Rect> parts_;
    std::vector<DrawVertex> snapped_;
    std::vector<Stretched> stretched_;
    uint64_t draws_ = 0;
};

}  // namespace engine
