// Base of every component that draws in the scene: sorting layer and order, mask interaction, material.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Material.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/Texture.h"

namespace engine {

enum class SpriteMaskInteraction { None, VisibleInsideMask, VisibleOutsideMask };

class Renderer;

// A vertex in world units before the camera projects it (or in pixels after).
struct WorldVertex {
    Vec2 position;
    Vec2 uv;
    Color color;
};

// One renderer's triangles for one camera, with what decides where it goes in the draw order.
struct DrawItem {
    const Renderer* renderer = nullptr;
    int sortingLayer = 0;
    int sortingOrder = 0;
    float depth = 0;  // world z: the farther the earlier, among equal orders
    int instanceId = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    std::shared_ptr<Texture> texture;
    bool desaturate = false;
    BlendMode blend = BlendMode::Alpha;
    std::vector<WorldVertex> vertices;
    std::vector<int> indices;
    // Scissor in target pixels (interface masks of camera canvases).
    std::optional<PixelRect> clip;
    // What the draw list records; the instance id when 0 (a canvas item names its graphic here).
    int drawnId = 0;
};

// One camera's draw items for a frame. Cleared, it keeps its items and the room of their lists, so the
// next frame's items reuse them instead of allocating their vertices again.
class RenderQueue {
public:
    // A new item, as a default-made one but for the room its lists keep.
    DrawItem& emplace_back();
    void push_back(DrawItem item) { emplace_back() = std::move(item); }
    // Drops the items, letting their textures go; their lists' room stays for the next ones.
    void clear();

    bool empty() const { return used_ == 0; }
    size_t size() const { return used_; }
    DrawItem& operator[](size_t i) { return items_[i]; }
    const DrawItem& operator[](size_t i) const { return items_[i]; }
    DrawItem& front() { return items_.front(); }
    const DrawItem& front() const { return items_.front(); }
    DrawItem& back() { return items_[used_ - 1]; }
    DrawItem* begin() { return items_.data(); }
    DrawItem* end() { return items_.data() + used_; }
    const DrawItem* begin() const { return items_.data(); }
    const DrawItem* end() const { return items_.data() + used_; }

private:
    std::vector<DrawItem> items_;
    size_t used_ = 0;
};

class Renderer : public Component {
public:
    int sortingLayer = 0;
    int sortingOrder = 0;
    SpriteMaskInteraction maskInteraction = SpriteMaskInteraction::None;
    AssetRef<Material> sharedMaterial;

    // Appends this frame's triangles; nothing when there is nothing to show.
    virtual void Collect(RenderQueue& queue) const = 0;

protected:
    // A new item with this renderer's sort keys and material filled in.
    DrawItem& BeginItem(RenderQueue& queue) const;
};

// Adds the quad of `sprite` as seen through `localToWorld` (texture and colour tint included).
void AppendSpriteQuad(DrawItem& item, const struct Sprite& sprite, const Mat4& localToWorld, Color color,
                      bool flipX = false, bool flipY = false);
// Adds an axis-aligned quad of the given local corners with full texture coordinates.
void AppendQuad(DrawItem& item, const Mat4& localToWorld, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax,
                Color color);

}  // namespace engine
