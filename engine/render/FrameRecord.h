// Holds one frame's drawing so a frame that draws exactly what the last one drew can be left undrawn.
#pragma once

#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Records targets, clears and draws; textures go straight to `target`. Play sends a frame on.
class FrameRecord : public RenderBackend {
public:
    explicit FrameRecord(RenderBackend& target) : target_(target) {}

    // Starts recording a new frame; the last played one is kept for the comparison.
    void Begin();
    // Something outside the commands changed the picture (a texture's pixels, the window shown again).
    void MarkChanged() { changed_ = true; }
    // False when this frame's commands are the last played frame's and nothing was marked.
    bool Changed() const;
    // Draws the recorded frame on the target and keeps it as the last played one.
    void Play();

    TextureId CreateTexture(const Image& image) override;
    void UpdateTexture(TextureId texture, const Image& image) override;
    TextureId CreateRenderTarget(PixelSize size) override;
    void DestroyTexture(TextureId texture) override { target_.DestroyTexture(texture); }
    PixelSize TextureSize(TextureId texture) const override { return target_.TextureSize(texture); }
    PixelSize OutputSize() const override { return target_.OutputSize(); }
    void SetTarget(TextureId target) override;
    void Clear(Rgba8 color) override;
    void Draw(const DrawBatch& batch) override;
    // The caller presents the target after Play.
    void Present() override {}
    Image ReadPixels() override { return target_.ReadPixels(); }

private:
    enum class Kind { Target, Clear, Draw };
    struct Command {
        Kind kind = Kind::Draw;
        TextureId texture = 0;
        Rgba8 color;
        BlendMode blend = BlendMode::Alpha;
        std::optional<PixelRect> clip;
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
        friend bool operator==(const Command&, const Command&) = default;
    };
    struct Frame {
        PixelSize size;
        std::vector<Command> commands;
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
        void Clear();
        bool operator==(const Frame& other) const;
    };

    RenderBackend& target_;
    Frame current_;
    Frame last_;
    // The first frame has nothing to match.
    bool changed_ = true;
};

}  // namespace engine
