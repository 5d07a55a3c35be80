// The one interface every drawing back-end implements: textures, render targets and triangle lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/render/Image.h"

namespace engine {

// 0 means "no texture": the triangles are filled with their vertex colours.
using TextureId = uint32_t;

struct PixelSize {
    int width = 0;
    int height = 0;
    friend bool operator==(const PixelSize&, const PixelSize&) = default;
};

// Pixel rectangle on the current target, origin top-left, y down.
struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// Position in target pixels (origin top-left, y down), texture coordinate in 0..1, colour that tints the
// texel.
struct DrawVertex {
    float x = 0, y = 0;
    float u = 0, v = 0;
    Rgba8 color;
};

enum class BlendMode { Alpha, Additive };

struct DrawBatch {
    TextureId texture = 0;
    BlendMode blend = BlendMode::Alpha;
    std::optional<PixelRect> clip;
    std::span<const DrawVertex> vertices;
    std::span<const int> indices;  // three per triangle
};

class RenderBackend {
public:
    virtual ~RenderBackend() = default;

    // Returns 0 (and logs) when the texture cannot be made.
    virtual TextureId CreateTexture(const Image& image) = 0;
    virtual void UpdateTexture(TextureId texture, const Image& image) = 0;
    virtual TextureId CreateRenderTarget(PixelSize size) = 0;
    virtual void DestroyTexture(TextureId texture) = 0;
    virtual PixelSize TextureSize(TextureId texture) const = 0;

    // Size of the window's drawable area (or of the offscreen frame).
    virtual PixelSize OutputSize() const = 0;

    // 0 selects the window/frame; otherwise a render target from CreateRenderTarget.
    virtual void SetTarget(TextureId target) = 0;
    virtual void Clear(Rgba8 color) = 0;
    // Clears only `area` of the current target; the rest keeps its pixels.
    virtual void ClearArea(Rgba8 color, PixelRect area) = 0;
    virtual void Draw(const DrawBatch& batch) = 0;
    // Replaces `area` of the current target with the same pixels of `from`, a render target of its size.
    virtual void CopyArea(TextureId from, PixelRect area) = 0;
    // Shows the frame in the window; the frame stays readable until the next Clear.
    virtual void Present() = 0;
    // Present when only `areas` changed since the last frame presented; shows the whole frame unless the
    // back-end can show parts.
    virtual void PresentAreas(std::span<const PixelRect> areas) {
        (void)areas;
        Present();
    }
    // Reads the current target back; empty image when reading is not possible.
    virtual Image ReadPixels() = 0;
    // False for a back-end that keeps nothing of what is drawn: the frame then skips building draw items.
    virtual bool KeepsDrawing() const { return true; }
};

}  // namespace engine
