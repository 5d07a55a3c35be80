/*
 * Plays a panel's pop-in and pop-out as one tween sequence over its local scale and its
 * CanvasGroup's alpha. Both effects get the sequence from Begin, with the completion action
 * already attached, and then add their own steps. When there is no tween manager, Begin runs the
 * action itself and the effect returns before touching the panel.
 */
#include "ui/SceneEffectHelper.h"

#include "engine/core/GameObject.h"
#include "engine/tween/PropertyTweens.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/ui/CanvasGroup.h"

namespace kestova {
namespace {

engine::ui::CanvasGroup& GroupOf(engine::Transform& root) {
    auto* g = root.gameObject().GetComponent<engine::ui::CanvasGroup>();
    return g != nullptr ? *g : root.gameObject().AddComponent<engine::ui::CanvasGroup>();
}

engine::TweenHandle Alpha(engine::ui::CanvasGroup& group, float end, float duration) {
    return engine::TweenProperty<float>(
               group, [](const engine::ui::CanvasGroup& g) { return g.alpha; },
               [](engine::ui::CanvasGroup& g, float a) { g.alpha = a; }, end, duration);
}

// When ok comes back false the action has already run here, and the caller must add no steps to
// the empty handle.
engine::SequenceHandle Begin(engine::Transform& root, SceneEffectHelper::Action action, bool& ok) {
    engine::TweenManager* tweens = engine::TweenRunner::For(root.gameObject().world());
    ok = tweens != nullptr;
    if (!ok) {
        // Nothing can move the panel; what follows still happens.
        if (action) action();
        return {};
    }
    engine::SequenceHandle seq = tweens->CreateSequence();
    seq.SetId(engine::TweenId(int64_t(root.gameObject().instanceId())));
    seq.SetTarget(engine::TargetOf(root.gameObject()));
    seq.OnComplete([action = std::move(action)] {
        if (action) action();
    });
    return seq;
}

}  // namespace

void SceneEffectHelper::ScaleFadeInEffect(engine::Transform& root, Action action) {
    bool ok = false;
    engine::SequenceHandle seq = Begin(root, std::move(action), ok);
    if (!ok) return;
    // The start values are written directly, so the pop-in begins at 0.85 and alpha 0 whatever an
    // earlier effect left behind.
    root.SetLocalScale({0.85f, 0.85f, 1});
    engine::ui::CanvasGroup& group = GroupOf(root);
    group.alpha = 0;
    seq.Append(engine::ScaleX(root, 1.1f, 0.25f));
    seq.Join(engine::ScaleY(root, 1.1f, 0.3f));
    seq.Join(Alpha(group, 1, 0.2f));
    // This step waits for the longest tween of the one before: 0.3 s for ScaleY, then 0.15 s, 0.45
    // s together.
    seq.Append(engine::ScaleX(root, 1.0f, 0.1f));
    seq.Join(engine::ScaleY(root, 1.0f, 0.15f));
}

void SceneEffectHelper::ScaleFadeOutEffect(engine::Transform& root, Action action) {
    bool ok = false;
    engine::SequenceHandle seq = Begin(root, std::move(action), ok);
    if (!ok) return;
    engine::ui::CanvasGroup& group = GroupOf(root);
    seq.Append(engine::ScaleX(root, 1.1f, 0.1f));
    seq.Join(engine::ScaleY(root, 1.1f, 0.15f));
    seq.Append(engine::ScaleX(root, 0.85f, 0.2f));
    seq.Join(engine::ScaleY(root, 0.85f, 0.25f));
    // The fade belongs to the second step: it starts at 0.15 s and ends at 0.35 s, 0.05 s before
    // ScaleY does.
    seq.Join(Alpha(group, 0, 0.2f));
}

}  // namespace kestova
