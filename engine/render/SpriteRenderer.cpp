#include "engine/render/SpriteRenderer.h"

#include "engine/core/GameObject.h"

namespace engine {

void SpriteRenderer::Collect(RenderQueue& queue) const {
    if (!sprite || !sprite->texture) return;
    DrawItem& item = BeginItem(queue);
    item.texture = sprite->texture;
    AppendSpriteQuad(item, *sprite.get(), transform().localToWorld(), color, flipX, flipY);
}

}  // namespace engine
