#include "engine/render/FrameRecord.h"

#include <cstring>

namespace engine {

// Vertices compare as bytes; padding would make equal frames differ.
static_assert(sizeof(DrawVertex) == 4 * sizeof(float) + sizeof(Rgba8));

void FrameRecord::Frame::Clear() {
    commands.clear();
    vertices.clear();
    indices.clear();
}

bool FrameRecord::Frame::operator==(const Frame& other) const {
    return size == other.size && commands == other.commands && indices == other.indices &&
           vertices.size() == other.vertices.size() &&
           (vertices.empty() ||
            std::memcmp(vertices.data(), other.vertices.data(), vertices.size() * sizeof(DrawVertex)) == 0);
}

void FrameRecord::Begin() {
    current_.Clear();
    current_.size = target_.OutputSize();
}

bool FrameRecord::Changed() const {
    return changed_ || !(current_ == last_);
}

void FrameRecord::Play() {
    for (const Command& c : current_.commands) {
        switch (c.kind) {
            case Kind::Target:
                target_.SetTarget(c.texture);
                break;
            case Kind::Clear:
                target_.Clear(c.color);
                break;
            case Kind::Draw: {
                DrawBatch batch;
                batch.texture = c.texture;
                batch.blend = c.blend;
                batch.clip = c.clip;
                batch.vertices = std::span(current_.vertices).subspan(c.firstVertex, c.vertexCount);
                batch.indices = std::span(current_.indices).subspan(c.firstIndex, c.indexCount);
                target_.Draw(batch);
                break;
            }
        }
    }
    std::swap(current_, last_);
    changed_ = false;
}

TextureId FrameRecord::CreateTexture(const Image& image) {
    changed_ = true;
    return target_.CreateTexture(image);
}

void FrameRecord::UpdateTexture(TextureId texture, const Image& image) {
    target_.UpdateTexture(texture, image);
    changed_ = true;
}

TextureId FrameRecord::CreateRenderTarget(PixelSize size) {
    // A new target's pixels are only what this frame draws into it.
    changed_ = true;
    return target_.CreateRenderTarget(size);
}

void FrameRecord::SetTarget(TextureId target) {
    current_.commands.push_back({Kind::Target, target});
}

void FrameRecord::Clear(Rgba8 color) {
    Command c{Kind::Clear};
    c.color = color;
    current_.commands.push_back(c);
}

void FrameRecord::Draw(const DrawBatch& batch) {
    Command c{Kind::Draw, batch.texture};
    c.blend = batch.blend;
    c.clip = batch.clip;
    c.firstVertex = current_.vertices.size();
    c.vertexCount = batch.vertices.size();
    c.firstIndex = current_.indices.size();
    c.indexCount = batch.indices.size();
    current_.vertices.insert(current_.vertices.end(), batch.vertices.begin(), batch.vertices.end());
    current_.indices.insert(current_.indices.end(), batch.indices.begin(), batch.indices.end());
    current_.commands.push_back(c);
}

}  // namespace engine
