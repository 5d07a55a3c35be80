/*
 * Starts named animations on skeletal figures and times the callbacks from the clip lengths, not
 * from events of the animation runtime. Each player finds its animation component on first use and
 * keeps it in a handle. A missing component or clip counts as zero length, so callbacks and
 * sequences carry on. On Start both players take the sorting order of the canvas above them, if
 * there is one.
 */
#include "ui/SkeletalPlayers.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"

namespace kestova {
namespace {

// The sorting order of the canvas the object is drawn in, when it is in one.
const engine::ui::Canvas* CanvasAbove(const engine::GameObject& go) {
    return go.GetComponentInParent<engine::ui::Canvas>();
}

}  // namespace

engine::SkeletonAnimation* SpineSpriteUI::Animation() {
    // While the handle is empty each call searches again, inactive children included, so a figure
    // added later is still found.
    if (!skeletonAnimation) skeletonAnimation = gameObject().GetComponentInChildren<engine::SkeletonAnimation>(true);
    return skeletonAnimation.get();
}

// Returns 0 after logging when the figure or clip is missing; callers use the result directly as a
// waiting time.
float SpineSpriteUI::LengthOf(const std::string& name) {
    engine::SkeletonAnimation* animation = Animation();
    if (animation == nullptr || animation->FindClip(name) == nullptr) {
        engine::LogError(gameObject().name() + ": no skeletal animation \"" + name + "\"; calling back at once");
        return 0;
    }
    return animation->ClipLength(name);
}

SpineSpriteUI& SpineSpriteUI::Play(const std::string& animationName, bool loop,
                                   std::function<void(engine::GameObject*)> done) {
    const float length = LengthOf(animationName);
    if (engine::SkeletonAnimation* animation = Animation()) animation->SetAnimation(0, animationName, loop);
    if (done) {
        // The callback holds a handle, not a pointer, because the object may be gone when the wait
        // ends; done must be ready for null.
        engine::Handle<engine::GameObject> self(&gameObject());
        DelayDo(engine::WaitForSeconds{length}, [done = std::move(done), self] { done(self.get()); });
    }
    return *this;
}

SpineSpriteUI& SpineSpriteUI::UpdateLayer(int sortingOrder) {
    // All renderers get the same number, so any differences in order between them are lost.
    for (engine::Renderer* r : gameObject().GetComponentsInChildren<engine::Renderer>(true)) r->sortingOrder = sortingOrder;
    return *this;
}

void SpineSpriteUI::PlayAnimations(std::vector<std::string> animationNames) {
    Animation();
    StartRoutine(PlayInTurn(std::move(animationNames)));
}

// The names are taken by value so that the coroutine owns them; a reference would dangle once the
// caller has returned during a wait.
engine::Routine SpineSpriteUI::PlayInTurn(std::vector<std::string> names) {
    for (const std::string& name : names) {
        const float length = LengthOf(name);
        // The figure is fetched anew for each name, since it may have disappeared during the wait
        // before.
        if (engine::SkeletonAnimation* animation = Animation()) animation->SetAnimation(0, name, false);
        co_await engine::WaitForSeconds{length};
    }
}

void SpineSpriteUI::Start() {
    if (const engine::ui::Canvas* canvas = CanvasAbove(gameObject())) UpdateLayer(canvas->sortingOrder);
}

// Looks on the object itself, not among its children as SpineSpriteUI does.
engine::ArmatureAnimation* DragonSpriteUI::Armature() {
    if (!component) component = gameObject().GetComponent<engine::ArmatureAnimation>();
    return component.get();
}

void DragonSpriteUI::Play(const std::string& animationName, int playTimes, std::function<void()> done) {
    engine::ArmatureAnimation* armature = Armature();
    // Stays 0 when nothing could be played, so the callback below is scheduled without delay.
    float total = 0;
    if (armature == nullptr || armature->FindClip(animationName) == nullptr) {
        engine::LogError(gameObject().name() + ": no armature animation \"" + animationName + "\"; calling back at once");
    } else {
        armature->Play(animationName, playTimes);
        total = armature->TotalTime(animationName, playTimes);
    }
    if (done) DelayDo(engine::WaitForSeconds{total}, std::move(done));
}

void DragonSpriteUI::UpdateLayer(int sortingOrder) {
    if (engine::ArmatureAnimation* armature = Armature()) armature->sortingOrder = sortingOrder;
}

void DragonSpriteUI::Start() {
    if (const engine::ui::Canvas* canvas = CanvasAbove(gameObject())) UpdateLayer(canvas->sortingOrder);
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(SpineSpriteUI);
KESTOVA_DEFINE_COMPONENT(DragonSpriteUI);

}  // namespace kestova
