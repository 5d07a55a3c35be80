/*
 * Plays named clips through the player inherited from ClipAnimator, and registers inherited fields
 * under text names.
 */
#include "engine/render/SkeletonAnimation.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

bool SkeletonAnimation::SetAnimation(int track, const std::string& name, bool loop) {
    // Refused before StartClip is reached, so this call leaves the current clip alone.
    if (track != 0) {
        LogWarning("Only track 0 plays animations on " + gameObject().name());
        return false;
    }
    // The second argument is 0 for a looping clip and 1 for a single play.
    return StartClip(name, loop ? 0 : 1);
}

}  // namespace engine

namespace engine {

KESTOVA_DEFINE_COMPONENT(SkeletonAnimation, Field("clips", &ClipAnimator::clips),
                         Field("sprite", &ClipAnimator::sprite), Field("color", &ClipAnimator::color),
                         Field("timeScale", &ClipAnimator::timeScale),
                         Field("sortingLayer", &Renderer::sortingLayer),
                         Field("sortingOrder", &Renderer::sortingOrder),
                         Field("maskInteraction", &Renderer::maskInteraction));

}  // namespace engine
