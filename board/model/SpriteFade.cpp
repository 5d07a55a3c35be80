#include "board/model/SpriteFade.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"

namespace kestova {

void FadeInSprites(engine::GameObject& piece, float seconds) {
    const std::vector<engine::SpriteRenderer*> found =
        piece.GetComponentsInChildren<engine::SpriteRenderer>(false);
    std::vector<engine::Handle<engine::SpriteRenderer>> sprites;
    sprites.reserve(found.size());
    for (engine::SpriteRenderer* sprite : found) {
        sprite->color = {1, 1, 1, 0};
        sprites.emplace_back(sprite);
    }
    engine::TweenManager* tweens = engine::TweenRunner::For(piece.world());
    if (sprites.empty()) return;
    // Each spawned piece fades in: the list moves into the step rather than being copied twice.
    auto show = [sprites = std::move(sprites)](float alpha) {
        for (const auto& sprite : sprites) {
            if (engine::SpriteRenderer* s = sprite.get()) s->color = {1, 1, 1, alpha};
        }
    };
    if (!tweens) {
        show(1);
        return;
    }
    // One tween for all the piece's sprites: a refill spawns many pieces a frame.
    engine::TweenProgress(*tweens, std::move(show), seconds).SetTarget(engine::TargetOf(piece));
}

}  // namespace kestova
