/*
 * Translates play counts into the pass counts of ClipAnimator, whose Update then calls OnPassEnd
 * to raise the events.
 */
#include "engine/render/ArmatureAnimation.h"

namespace engine {

namespace {
// Only a negative count falls back to the clip's setting; 0 passes through and stays endless.
int ResolvePlayTimes(const AnimationClip& clip, int playTimes) {
    return playTimes < 0 ? clip.playTimes : playTimes;
}
}  // namespace

bool ArmatureAnimation::Play(const std::string& name, int playTimes) {
    const AnimationClip* clip = FindClip(name);
    // The 1 for a missing clip has no effect, because StartClip looks the name up again and
    // returns false.
    return StartClip(name, clip != nullptr ? ResolvePlayTimes(*clip, playTimes) : 1);
}

float ArmatureAnimation::TotalTime(const std::string& name, int playTimes) const {
    const AnimationClip* clip = FindClip(name);
    if (clip == nullptr) return 0;
    // A 2-second clip played 3 times gives 6; an endless one multiplies by 0.
    return clip->length * static_cast<float>(ResolvePlayTimes(*clip, playTimes));
}

void ArmatureAnimation::OnPassEnd(const std::string& clip, bool finished) {
    // After the last play, listeners get onLoopComplete before onComplete.
    onLoopComplete.Invoke(clip);
    if (finished) onComplete.Invoke(clip);
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(ArmatureAnimation, Field("clips", &ClipAnimator::clips),
                         Field("sprite", &ClipAnimator::sprite), Field("color", &ClipAnimator::color),
                         Field("timeScale", &ClipAnimator::timeScale),
                         Field("sortingLayer", &Renderer::sortingLayer),
                         Field("sortingOrder", &Renderer::sortingOrder),
                         Field("maskInteraction", &Renderer::maskInteraction));

}  // namespace engine
