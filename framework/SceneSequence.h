// The tween sequence a screen's transition runs on, and the plain wait that is every screen's default
// transition.
#pragma once

#include <functional>

#include "engine/tween/TweenHandle.h"

namespace engine {
class Component;
class TweenManager;
}  // namespace engine

namespace kestova {

// A sequence tagged with the screen, so a new transition on it ends this one first; `leadIn` seconds of
// waiting come first.
engine::SequenceHandle BeginSceneSequence(engine::TweenManager& tweens, engine::Component& scene,
                                          float leadIn);
// Completion: the action, then (for the leaving effects) the screen's object is switched off.
void FinishSceneSequence(engine::SequenceHandle& seq, engine::Component& scene, std::function<void()> action,
                         bool deactivate);
// Waits `duration` seconds of game time and a little more, then runs the action; at once without tweens.
void SceneWait(engine::Component& scene, float duration, std::function<void()> action);

}  // namespace kestova
