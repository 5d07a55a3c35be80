/*
 * Does the bookkeeping of a render backend without drawing: it remembers the size of each texture
 * and, while recording, a copy of each batch.
 */
#include "engine/render/NullBackend.h"

namespace engine {

TextureId NullBackend::CreateTexture(const Image& image) {
    const TextureId id = nextId_++;
    textures_[id] = {image.width(), image.height()};
    return id;
}

void NullBackend::UpdateTexture(TextureId texture, const Image& image) {
    // An unknown id is ignored, so an update cannot bring a destroyed texture back.
    if (auto it = textures_.find(texture); it != textures_.end())
        it->second = {image.width(), image.height()};
}

TextureId NullBackend::CreateRenderTarget(PixelSize size) {
    const TextureId id = nextId_++;
    textures_[id] = size;
    return id;
}

void NullBackend::DestroyTexture(TextureId texture) {
    textures_.erase(texture);
}

PixelSize NullBackend::TextureSize(TextureId texture) const {
    auto it = textures_.find(texture);
    return it == textures_.end() ? PixelSize{} : it->second;
}

void NullBackend::Clear(Rgba8) {
    // Only a clear of target 0 forgets the recorded draws; clearing another target keeps them.
    if (target_ == 0) drawn_.clear();
}

void NullBackend::Draw(const DrawBatch& batch) {
    if (!recording_) return;
    // Vertices and indices are copied, so the record outlives the caller's buffers.
    drawn_.push_back({target_, batch.texture, batch.blend, batch.clip,
                      std::vector<DrawVertex>(batch.vertices.begin(), batch.vertices.end()),
                      std::vector<int>(batch.indices.begin(), batch.indices.end())});
}

}  // namespace engine
