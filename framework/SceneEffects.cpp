/*
 * Builds each transition as a tween sequence on the screen's canvas alpha and on the root's scale
 * or position. The usual path is PartsOf to find what can be moved, Usable to end at once when
 * something needed is absent, BeginSceneSequence for the lead-in, then the tweens, and
 * FinishSceneSequence for the completion action. The six slides share Slide and differ only in
 * their numbers and flags. The customized pair hands the work to the screen itself.
 */
#include "framework/SceneEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "framework/BaseScene.h"
#include "framework/SceneSequence.h"

namespace kestova {

namespace {

using engine::SequenceHandle;
using engine::TweenHandle;
using engine::Vec3;

// What an effect works on, as raw pointers looked up afresh for each call; any of them can be null
// until Usable has checked them.
struct Parts {
    engine::TweenManager* tweens = nullptr;
    SceneCanvas* canvas = nullptr;
    engine::Transform* root = nullptr;
};

Parts PartsOf(BaseScene& scene) {
    Parts p;
    p.tweens = engine::TweenRunner::For(scene.world());
    p.canvas = scene.UICanvas.get();
    // A screen whose UICanvas is not set falls back to a canvas found on its object or below it.
    if (!p.canvas) p.canvas = scene.gameObject().GetComponentInChildren<SceneCanvas>(true);
    if (p.canvas) p.root = p.canvas->Root();
    return p;
}

TweenHandle Alpha(engine::TweenManager& tweens, SceneCanvas& canvas, float end, float duration) {
    // The tween can outlive the canvas, so both callbacks hold a handle and test it: a lost canvas
    // reads as 0 and is not written.
    engine::Handle<SceneCanvas> h(canvas);
    return engine::TweenTo<float>(
        tweens, [h]() { return h ? h->Alpha() : 0.0f; },
        [h](float a) {
            if (h) h->SetAlpha(a);
        },
        end, duration);
}

// Without tweens or a canvas the effect cannot move anything; it still ends, so nothing stays held.
bool Usable(const Parts& p, bool needsRoot, BaseScene& scene, SceneEffects::Action& action) {
    // Fades pass needsRoot as false because they change only the canvas alpha; scale and slide
    // effects also need a child to move.
    if (p.tweens && p.canvas && (!needsRoot || p.root)) return true;
    engine::LogError("Screen \"" + scene.gameObject().name() + "\" has no canvas for its transition");
    // Runs before the effect returns, not on a later frame. The action comes by reference, so it
    // is still the caller's to move when this function returns true.
    if (action) action();
    return false;
}

// Positions are in hundredths of the reference height: at 1080, u is 10.8, so a start of 1 is y
// 10.8 and an overshoot of -0.05 is y -0.54. The root goes to `over` in firstTime seconds and to
// `rest` in secondTime; `start` counts only when `in` is set.
void Slide(BaseScene& scene, float duration, SceneEffects::Action action, float start, float over, float rest,
           float firstTime, float secondTime, bool in, bool deactivate) {
    Parts p = PartsOf(scene);
    if (!Usable(p, true, scene, action)) return;
    const float u = p.canvas->ReferenceHeight() * 0.01f;
    // Placed before the sequence starts, so an entering screen already waits at its start position
    // during the lead-in.
    if (in) p.root->SetPosition(Vec3{0, start * u, 0});
    SequenceHandle seq = BeginSceneSequence(*p.tweens, scene, duration);
    seq.Append(engine::Move(*p.root, Vec3{0, over * u, 0}, firstTime));
    seq.Append(engine::Move(*p.root, Vec3{0, rest * u, 0}, secondTime));
    FinishSceneSequence(seq, scene, std::move(action), deactivate);
}

}  // namespace

void SceneEffects::DelayEffect(BaseScene& scene, float duration, Action action) {
    SceneWait(scene, duration, std::move(action));
}

void SceneEffects::ColorFadeInEffect(BaseScene& scene, float duration, Action action) {
    Parts p = PartsOf(scene);
    if (!Usable(p, false, scene, action)) return;
    SequenceHandle seq = BeginSceneSequence(*p.tweens, scene, duration);
    // This drop to 0 is itself a tween behind the lead-in, so the canvas keeps its present alpha
    // until the lead-in is over.
    seq.Append(Alpha(*p.tweens, *p.canvas, 0.0f, 0.01f));
    seq.Append(Alpha(*p.tweens, *p.canvas, 1.0f, 0.5f));
    FinishSceneSequence(seq, scene, std::move(action), false);
}

void SceneEffects::ColorFadeOutEffect(BaseScene& scene, float duration, Action action) {
    Parts p = PartsOf(scene);
    if (!Usable(p, false, scene, action)) return;
    SequenceHandle seq = BeginSceneSequence(*p.tweens, scene, duration);
    seq.Append(Alpha(*p.tweens, *p.canvas, 0.0f, 0.5f));
    FinishSceneSequence(seq, scene, std::move(action), true);
}

void SceneEffects::ScaleFadeInEffect(BaseScene& scene, float duration, Action action) {
    Parts p = PartsOf(scene);
    if (!Usable(p, true, scene, action)) return;
    // Scale and alpha are set directly, ahead of the sequence, so the screen stays invisible
    // during the lead-in.
    p.root->SetLocalScale(Vec3{0.85f, 0.85f, 1.0f});
    p.canvas->SetAlpha(0.0f);
    SequenceHandle seq = BeginSceneSequence(*p.tweens, scene, duration);
    // Width and height get different times, 0.25 s and 0.3 s here and 0.1 s and 0.15 s on the way
    // back to 1, so the two axes do not settle together.
    seq.Append(engine::ScaleX(*p.root, 1.1f, 0.25f));
    seq.Join(engine::ScaleY(*p.root, 1.1f, 0.3f));
    seq.Join(Alpha(*p.tweens, *p.canvas, 1.0f, 0.2f));
    seq.Append(engine::ScaleX(*p.root, 1.0f, 0.1f));
    seq.Join(engine::ScaleY(*p.root, 1.0f, 0.15f));
    FinishSceneSequence(seq, scene, std::move(action), false);
}

void SceneEffects::ScaleFadeOutEffect(BaseScene& scene, float duration, Action action) {
    Parts p = PartsOf(scene);
    if (!Usable(p, true, scene, action)) return;
    SequenceHandle seq = BeginSceneSequence(*p.tweens, scene, duration);
    seq.Append(engine::ScaleX(*p.root, 1.1f, 0.1f));
    seq.Join(engine::ScaleY(*p.root, 1.1f, 0.15f));
    // Ends at scale 0.85 and alpha 0, the same values ScaleFadeInEffect sets before it opens a
    // screen.
    seq.Append(engine::ScaleX(*p.root, 0.85f, 0.2f));
    seq.Join(engine::ScaleY(*p.root, 0.85f, 0.25f));
    seq.Join(Alpha(*p.tweens, *p.canvas, 0.0f, 0.2f));
    FinishSceneSequence(seq, scene, std::move(action), true);
}

// At a reference height of 1080 the root starts at y 10.8, passes its rest to -0.54 in 0.5 s and
// returns to 0 in 0.1 s.
void SceneEffects::TopFadeInEffect(BaseScene& s, float d, Action a) {
    Slide(s, d, std::move(a), 1.0f, -0.05f, 0.0f, 0.5f, 0.1f, true, false);
}
void SceneEffects::TopFadeOutEffect(BaseScene& s, float d, Action a) {
    Slide(s, d, std::move(a), 0.0f, -0.05f, 1.0f, 0.1f, 0.5f, false, true);
}
void SceneEffects::HalfTopFadeInEffect(BaseScene& s, float d, Action a) {
    Slide(s, d, std::move(a), 0.5f, -0.05f, 0.0f, 0.25f, 0.1f, true, false);
}
// The last flag is false, so the screen's object stays active at half height, unlike after the
// other two slides out.
void SceneEffects::HalfTopFadeOutEffect(BaseScene& s, float d, Action a) {
    Slide(s, d, std::move(a), 0.0f, -0.05f, 0.5f, 0.1f, 0.25f, false, false);
}
// The top slide mirrored: the signs of start and overshoot are swapped, the times are the same.
void SceneEffects::DownFadeInEffect(BaseScene& s, float d, Action a) {
    Slide(s, d, std::move(a), -1.0f, 0.05f, 0.0f, 0.5f, 0.1f, true, false);
}
void SceneEffects::DownFadeOutEffect(BaseScene& s, float d, Action a) {
    Slide(s, d, std::move(a), 0.0f, 0.05f, -1.0f, 0.1f, 0.5f, false, true);
}

void SceneEffects::CustomizeOpenEffect(BaseScene& scene, float duration, Action action) {
    scene.CustomizeOpenEffect(std::move(action), duration);
}
void SceneEffects::CustomizeCloseEffect(BaseScene& scene, float duration, Action action) {
    scene.CustomizeCloseEffect(std::move(action), duration);
}

}  // namespace kestova
