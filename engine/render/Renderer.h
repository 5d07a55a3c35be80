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

using RenderQueue = std::vector<DrawItem>;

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
