/*
 * Wraps a screen's transition in one sequence: BeginSceneSequence creates and tags it, the caller
 * appends tweens, and FinishSceneSequence sets what happens at the end. SceneWait uses both for a
 * sequence that holds nothing but an interval.
 */
#include "framework/SceneSequence.h"

#include "engine/core/GameObject.h"
#include "engine/tween/TweenManager.h"
#include "engine/tween/TweenRunner.h"

namespace kestova {

engine::SequenceHandle BeginSceneSequence(engine::TweenManager& tweens, engine::Component& scene,
                                          float leadIn) {
    engine::SequenceHandle seq = tweens.CreateSequence();
    seq.SetId(engine::TweenId(int64_t(scene.instanceId()))).SetTarget(engine::TargetOf(scene));
    if (leadIn > 0) seq.AppendInterval(leadIn);
    return seq;
}

void FinishSceneSequence(engine::SequenceHandle& seq, engine::Component& scene, std::function<void()> action,
                         bool deactivate) {
    // The screen may be destroyed before the end, or by the action itself, so the callback looks
    // it up through a handle.
    engine::Handle<engine::Component> h(scene);
    seq.OnComplete([h, action = std::move(action), deactivate] {
        // Runs before the switch-off, so the action still finds the screen's object as the
        // transition left it.
        if (action) action();
        if (deactivate)
            if (engine::Component* s = h.get()) s->gameObject().SetActive(false);
    });
}

void SceneWait(engine::Component& scene, float duration, std::function<void()> action) {
    auto* tweens = engine::TweenRunner::For(scene.world());
    if (!tweens) {
        if (action) action();
        return;
    }
    engine::SequenceHandle seq = BeginSceneSequence(*tweens, scene, 0);
    // The extra 0.01 s gives the sequence some length even when the duration is 0.
    seq.AppendInterval(duration + 0.01f);
    FinishSceneSequence(seq, scene, std::move(action), false);
}

}  // namespace kestova
