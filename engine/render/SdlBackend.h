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
#include "engine/render/TriangleRuns.h"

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
        // The colour of a picture of one pixel, which every texel of a draw takes.
        std::optional<Rgba8> onlyTexel;
    };
    // A picture drawn scaled, kept at the size it is drawn: SDL's software renderer scales it again for
    // every draw (all of it when it reaches past an edge of the target), and from a part rounded to the
    // clip, so the frame drawn again in areas would not always match it drawn whole.
    struct Stretched {
        TextureId source = 0;
        SDL_Rect part{};
        PixelSize size;
        sdl::TexturePtr picture;
        uint64_t usedAt = 0;
    };

    // Triangles filled once into a picture as large as the part of them on the target, for the frames
    // that draw them again in the same place.
    struct KeptMesh {
        TextureId source = 0;
        PixelSize size;
        std::vector<DrawVertex> vertices;  // from the picture's top left
        std::vector<int> indices;
        sdl::TexturePtr picture;
        uint64_t usedAt = 0;
    };

    SdlBackend() = default;
    bool MakeFrame(PixelSize size);
    // Where OpenGL only rasterises on the CPU, SDL's software renderer draws the same for less.
    void PreferSoftwareOverSoftwareGl();
    SDL_Texture* Lookup(TextureId id) const;
    // Sends an image's RGBA32 pixels to a texture of the pixel format every picture here takes.
    void Upload(SDL_Texture* texture, const Image& image);
    // Draws `batch` from a kept stretched picture where SDL would scale a picture for it; false when the
    // batch is not such a draw.
    bool DrawStretched(const DrawBatch& batch, const Entry& entry, SDL_BlendMode blend);
    SDL_Texture* StretchedPicture(TextureId source, SDL_Texture* texture, const SDL_Rect& part,
                                  PixelSize size);
    // Draws `batch` as blended rectangles where its triangles take one colour from a picture of one pixel;
    // false when they do not, or when SDL would not fill them triangle by triangle.
    bool DrawFlatTriangles(const DrawBatch& batch, const Entry& entry, SDL_BlendMode blend);
    // Draws `batch` from a kept picture of its triangles; false when they cannot be kept so.
    bool DrawKeptMesh(const DrawBatch& batch, const Entry& entry, SDL_BlendMode blend);
    SDL_Texture* KeptMeshPicture(const DrawBatch& batch, SDL_Texture* texture, PixelSize size);
    // A new render target of `size` with `draw` run on it, unclipped, `texture` unblended meanwhile; the
    // target and clip are left as they were.
    template <typename Steps>
    sdl::TexturePtr DrawIntoPicture(SDL_Texture* texture, PixelSize size, Steps draw);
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
    std::vector<KeptMesh> keptMeshes_;
    std::vector<DrawVertex> meshScratch_;
    std::vector<PixelRun> runs_;
    std::vector<PixelRect> rects_;
    std::vector<SDL_Rect> fills_;
    uint32_t pixelFormat_ = SDL_PIXELFORMAT_RGBA32;
    std::vector<uint8_t> uploadScratch_;
    uint64_t draws_ = 0;
};

}  // namespace engine
