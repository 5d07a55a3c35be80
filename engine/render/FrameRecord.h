// Holds one frame's drawing so a frame that draws exactly what the last one drew can be left undrawn.
#pragma once

#include <optional>
#include <set>
#include <span>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

// Records targets, clears and draws; textures go straight to `target`. Play sends a frame on.
class FrameRecord : public RenderBackend {
public:
    explicit FrameRecord(RenderBackend& target) : target_(target) {}

    // Starts recording a new frame; the last played one is kept for the comparison.
    void Begin();
    // Something outside the commands changed the whole picture (the window shown again, a frame drawn
    // past the record): the next frame is drawn whole.
    void MarkChanged() { changed_ = true; }
    // The pixels of `texture` changed, or it is new: whatever draws it is drawn again.
    void MarkTextureChanged(TextureId texture) { changedTextures_.insert(texture); }
    // Draws the recorded frame on the target and keeps it as the last played one; false, drawing nothing,
    // when it shows what the last played frame showed. The target still holds the last played frame, so
    // only the areas where the two differ are drawn again, unless the frame draws into textures.
    bool Play();
    // What the last Play drew again, apart where the changes lie apart: the whole frame when drawn whole.
    std::span<const PixelRect> playedAreas() const { return played_; }

    TextureId CreateTexture(const Image& image) override;
    void UpdateTexture(TextureId texture, const Image& image) override;
    TextureId CreateRenderTarget(PixelSize size) override;
    void DestroyTexture(TextureId texture) override { target_.DestroyTexture(texture); }
    PixelSize TextureSize(TextureId texture) const override { return target_.TextureSize(texture); }
    PixelSize OutputSize() const override { return target_.OutputSize(); }
    void SetTarget(TextureId target) override;
    void Clear(Rgba8 color) override;
    void ClearArea(Rgba8 color, PixelRect area) override;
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
        std::optional<PixelRect> clip;  // a clear with a clip clears only that area
        size_t firstVertex = 0, vertexCount = 0, firstIndex = 0, indexCount = 0;
    };
    struct Frame {
        PixelSize size;
        std::vector<Command> commands;
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
        void Clear();
        // The pixels `c` may touch on the window's frame.
        PixelRect Area(const Command& c) const;
        bool DrawsIntoTextures() const;
    };

    bool Same(const Command& before, const Command& now) const;
    // Nothing when the frame must be drawn whole; no areas when nothing changed.
    std::optional<std::vector<PixelRect>> ChangedAreas() const;
    void Send(const Command& c, const std::optional<PixelRect>& area);

    RenderBackend& target_;
    Frame current_;
    Frame last_;
    std::set<TextureId> changedTextures_;
    std::vector<PixelRect> played_;
    // The first frame has nothing to match.
    bool changed_ = true;
};

}  // namespace engine
