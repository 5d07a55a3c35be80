// Headless back-end: keeps texture sizes and, when recording, a log of what was drawn; no pixels.
#pragma once

#include <map>
#include <vector>

#include "engine/render/RenderBackend.h"

namespace engine {

class NullBackend : public RenderBackend {
public:
    struct Recorded {
        TextureId target = 0;
        TextureId texture = 0;
        BlendMode blend = BlendMode::Alpha;
        std::optional<PixelRect> clip;
        std::vector<DrawVertex> vertices;
        std::vector<int> indices;
    };

    // A headless game that no one reads back leaves `recording` off and is spared building the frame.
    explicit NullBackend(PixelSize output = {1280, 720}, bool recording = true)
        : output_(output), recording_(recording) {}

    TextureId CreateTexture(const Image& image) override;
    void UpdateTexture(TextureId texture, const Image& image) override;
    TextureId CreateRenderTarget(PixelSize size) override;
    void DestroyTexture(TextureId texture) override;
    PixelSize TextureSize(TextureId texture) const override;
    PixelSize OutputSize() const override { return output_; }
    void SetTarget(TextureId target) override { target_ = target; }
    void Clear(Rgba8) override;
    void ClearArea(Rgba8, PixelRect) override {}
    void Draw(const DrawBatch& batch) override;
    void CopyArea(TextureId from, PixelRect area) override { copied_.push_back({from, area}); }
    void Present() override { ++presentCount_; }
    Image ReadPixels() override { return {}; }
    bool KeepsDrawing() const override { return recording_; }

    void SetOutputSize(PixelSize size) { output_ = size; }
    // What was drawn since the last Clear of the window (render-target draws included).
    const std::vector<Recorded>& drawn() const { return drawn_; }
    int presentCount() const { return presentCount_; }
    struct Copied {
        TextureId from = 0;
        PixelRect area;
    };
    const std::vector<Copied>& copied() const { return copied_; }
    size_t liveTextureCount() const { return textures_.size(); }

private:
    PixelSize output_;
    bool recording_;
    TextureId target_ = 0;
    TextureId nextId_ = 1;
    std::map<TextureId, PixelSize> textures_;
    std::vector<Recorded> drawn_;
    std::vector<Copied> copied_;
    int presentCount_ = 0;
};

}  // namespace engine
