/*
 * Turns a sprite into a textured quad in the render queue, and registers the renderer's own and
 * inherited fields by name.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void SpriteRenderer::Collect(RenderQueue& queue) const {
    // Tested before BeginItem, so a renderer without a sprite or texture asks the queue for no
    // item.
    if (!sprite || !sprite->texture) return;
    DrawItem& item = BeginItem(queue);
    item.texture = sprite->texture;
    // The tint and flips go into the quad; the shared sprite stays untouched.
    AppendSpriteQuad(item, *sprite.get(), transform().localToWorld(), color, flipX, flipY);
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(SpriteRenderer, Field("sprite", &SpriteRenderer::sprite),
                         Field("color", &SpriteRenderer::color), Field("flipX", &SpriteRenderer::flipX),
                         Field("flipY", &SpriteRenderer::flipY),
                         Field("sortingLayer", &Renderer::sortingLayer),
                         Field("sortingOrder", &Renderer::sortingOrder),
                         Field("maskInteraction", &Renderer::maskInteraction),
                         Field("sharedMaterial", &Renderer::sharedMaterial));

}  // namespace engine
