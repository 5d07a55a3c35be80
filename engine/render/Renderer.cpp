/*
 * Builds the draw items renderers add to a camera's queue. A renderer's item starts in BeginItem,
 * which takes a queue slot and stamps sort keys and material state on it; the quad helpers then
 * append geometry to that item. The returned reference lasts only until the next item is added,
 * since that may move the queue's storage.
 */
#include "engine/render/Renderer.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/render/Shader.h"
#include "engine/render/Sprite.h"

namespace engine {

DrawItem& RenderQueue::emplace_back() {
    if (used_ == items_.size()) {
        ++used_;
        return items_.emplace_back();
    }
    DrawItem& item = items_[used_++];
    // The lists are moved out before the reset and back after it, so every other field returns to
    // its default while their capacity survives.
    std::vector<WorldVertex> vertices = std::move(item.vertices);
    std::vector<int> indices = std::move(item.indices);
    vertices.clear();
    indices.clear();
    item = DrawItem{};
    item.vertices = std::move(vertices);
    item.indices = std::move(indices);
    return item;
}

void RenderQueue::clear() {
    // A picture no longer drawn must not live on in a kept item.
    for (size_t i = 0; i < used_; ++i) items_[i].texture.reset();
    used_ = 0;
}

DrawItem& Renderer::BeginItem(RenderQueue& queue) const {
    DrawItem& item = queue.emplace_back();
    item.renderer = this;
    item.sortingLayer = sortingLayer;
    item.sortingOrder = sortingOrder;
    item.depth = transform().position().z;
    item.instanceId = instanceId();
    item.maskInteraction = maskInteraction;
    item.desaturate = sharedMaterial && sharedMaterial->desaturate;
    if (sharedMaterial) {
        // With no material or no shader found, the blend stays Alpha from the reset.
        if (const Shader* shader = Shader::Find(sharedMaterial->shaderName)) item.blend = shader->blend;
    }
    return item;
}

void AppendQuad(DrawItem& item, const Mat4& localToWorld, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                Color color) {
    // Indices are offset by the vertices already there: a second quad starts at 4 and adds 4, 5,
    // 6, 4, 6, 7.
    const int base = static_cast<int>(item.vertices.size());
    // Most items are one quad, built anew every frame: sized for it at once, not grown push by push.
    if (item.vertices.empty()) item.vertices.reserve(4);
    if (item.indices.empty()) item.indices.reserve(6);
    const Vec2 corners[4] = {{min.x, max.y}, {max.x, max.y}, {max.x, min.y}, {min.x, min.y}};
    const Vec2 uvs[4] = {{uvMin.x, uvMin.y}, {uvMax.x, uvMin.y}, {uvMax.x, uvMax.y}, {uvMin.x, uvMax.y}};
    for (int i = 0; i < 4; ++i) {
        const Vec3 p = localToWorld.MultiplyPoint(Vec3(corners[i]));
        item.vertices.push_back({{p.x, p.y}, uvs[i], color});
    }
    for (int i : {0, 1, 2, 0, 2, 3}) item.indices.push_back(base + i);
}

void AppendSpriteQuad(DrawItem& item, const Sprite& sprite, const Mat4& localToWorld, Color color, bool flipX,
                      bool flipY) {
    // The quad's top edge maps to the rect's top row.
    Vec2 uvMin = sprite.uvMin();
    Vec2 uvMax = sprite.uvMax();
    // Flipping swaps texture coordinates only, so the quad keeps its place and corner order.
    if (flipX) std::swap(uvMin.x, uvMax.x);
    if (flipY) std::swap(uvMin.y, uvMax.y);
    const Vec2 min = sprite.min();
    AppendQuad(item, localToWorld, min, min + sprite.size(), uvMin, uvMax, color);
}

}  // namespace engine
