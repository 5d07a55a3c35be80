// Holds one frame's drawing so a frame that draws exactly what the last one drew can be left undrawn.
#pragma once

#include <cstdint>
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
    ~FrameRecord() override;
    FrameRecord(const FrameRecord&) = delete;
    FrameRecord& operator=(const FrameRecord&) = delete;

    // Starts recording a new frame; the last played one is kept for the comparison.
    void Begin();
    // Something outside the commands changed the whole picture (the window shown again, a frame drawn
    // past the record): the next frame is drawn whole.
    void MarkChanged();
    // The pixels of `texture` changed, or it is new: whatever draws it is drawn again.
    void MarkTextureChanged(TextureId texture);
    // Draws the recorded frame on the target and keeps it as the last played one; false, drawing nothing,
    // when it shows what the last played frame showed. The target still holds the last played frame, so
    // only the areas where the two differ are drawn again, unless the frame draws into textures.
    bool Play();
    // What the last Play drew again, apart where the changes lie apart: the whole frame when drawn whole.
    std::span<const PixelRect> playedAreas() const { return played_; }

    TextureId CreateTexture(const Image& image) override;
    void UpdateTexture(TextureId texture, const Image& image) override;
    TextureId CreateRenderTarget(PixelSize size) override;
    void DestroyTexture(TextureId texture) override;
    PixelSize TextureSize(TextureId texture) const override { return target_.TextureSize(texture); }
    PixelSize OutputSize() const override { return target_.OutputSize(); }
    void SetTarget(TextureId target) override;
    void Clear(Rgba8 color) override;
    void ClearArea(Rgba8 color, PixelRect area) override;
    void Draw(const DrawBatch& batch) override;
    void CopyArea(TextureId from, PixelRect area) override { target_.CopyArea(from, area); }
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

    // A changed area, and the first command of the frame that changed in it.
    struct Area {
        PixelRect rect;
        size_t firstChange = 0;
    };
    // The picture of what a frame's first commands drew within `rect`, kept for the frames after it
    // that start with the same commands there: only the commands above them are drawn again.
    struct Layers {
        TextureId picture = 0;
        PixelRect rect;
        Frame below;  // the commands drawn into `picture`, in order
        bool reused = false;
        uint64_t usedAt = 0;
    };

    // `before` from `was` draws what `now` from the frame being recorded draws.
    bool Same(const Frame& was, const Command& before, const Command& now) const;
    // Nothing when the frame must be drawn whole; no areas when nothing changed.
    std::optional<std::vector<Area>> ChangedAreas() const;
    void PlayArea(const Area& area, const std::vector<Area>& areas, const std::vector<PixelRect>& boxes);
    // Kept layers that hold `rect` as this frame draws it up to `from`, its first command not in them.
    Layers* KeptLayers(const PixelRect& rect, const std::vector<PixelRect>& boxes, size_t& from);
    // Draws this frame's commands below the first change around `area` into kept layers, when any.
    Layers* MakeLayers(const Area& area, const std::vector<Area>& areas, const std::vector<PixelRect>& boxes,
                       size_t& from);
    Layers& LayersSlot(const PixelRect& rect);
    template <typename Pred>
    void DropLayers(Pred drop);
    void Send(const Command& c, const std::optional<PixelRect>& area);

    RenderBackend& target_;
    Frame current_;
    Frame last_;
    std::set<TextureId> changedTextures_;
    std::vector<PixelRect> played_;
    std::vector<Layers> layers_;
    uint64_t plays_ = 0;
    // The first frame has nothing to match.
    bool changed_ = true;
};

}  // namespace engine
