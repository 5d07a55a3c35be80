// Draws one sprite at its object's transform, tinted and optionally flipped.
#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"

namespace engine {

class SpriteRenderer : public Renderer {
public:
    AssetRef<Sprite> sprite;
    Color color = Color::White();
    bool flipX = false;
    bool flipY = false;

    void Collect(RenderQueue& queue) const override;
};

KESTOVA_DECLARE_COMPONENT(SpriteRenderer);

}  // namespace engine
