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

KESTOVA_REGISTER_COMPONENT(SpriteRenderer, Field("sprite", &SpriteRenderer::sprite),
                           Field("color", &SpriteRenderer::color), Field("flipX", &SpriteRenderer::flipX),
                           Field("flipY", &SpriteRenderer::flipY),
                           Field("sortingLayer", &Renderer::sortingLayer),
                           Field("sortingOrder", &Renderer::sortingOrder),
                           Field("maskInteraction", &Renderer::maskInteraction),
                           Field("sharedMaterial", &Renderer::sharedMaterial));

}  // namespace engine
