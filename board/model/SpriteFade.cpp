#include "board/model/SpriteFade.h"

#include <vector>

#include "engine/core/GameObject.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"

namespace kestova {

void FadeInSprites(engine::GameObject& piece, float seconds) {
    std::vector<engine::Handle<engine::SpriteRenderer>> sprites;
    for (engine::SpriteRenderer* sprite : piece.GetComponentsInChildren<engine::SpriteRenderer>(false)) {
        sprite->color = {1, 1, 1, 0};
        sprites.emplace_back(sprite);
    }
    engine::TweenManager* tweens = engine::TweenRunner::For(piece.world());
    if (sprites.empty()) return;
    auto show = [sprites](float alpha) {
        for (const auto& sprite : sprites) {
            if (engine::SpriteRenderer* s = sprite.get()) s->color = {1, 1, 1, alpha};
        }
    };
    if (!tweens) {
        show(1);
        return;
    }
    // One tween for all the piece's sprites: a refill spawns many pieces a frame.
    engine::TweenProgress(*tweens, show, seconds).SetTarget(engine::TargetOf(piece));
}

}  // namespace kestova
