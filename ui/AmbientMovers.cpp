/*
 * Slides a UI element across its parent by tweening its anchored x in an endless sequence. Both
 * movers stop what already runs, measure the parent and themselves, then chain moves whose last
 * leg ends at the x where the first began, so the repeat shows no jump. Sequences are tagged with
 * the game object they move, and stopping kills by that tag; the stored handle serves to reach the
 * tween manager. Widths and positions are read once at the start, so a later resize does not
 * change a running loop.
 */
#include "ui/AmbientMovers.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/RectTransform.h"
#include "framework/TransformExtension.h"

namespace kestova {
namespace {

using engine::ui::RectTransform;

// Gives 0 without a rect or a parent; the travel computed from it then shrinks to the element's
// own width.
float ParentWidth(engine::Component& c) {
    auto* rect = c.gameObject().GetComponent<RectTransform>();
    RectTransform* parent = rect != nullptr ? rect->parentRectTransform() : nullptr;
    return parent != nullptr ? parent->rect().width : 0;
}

float OwnWidth(engine::Component& c) {
    auto* rect = c.gameObject().GetComponent<RectTransform>();
    return rect != nullptr ? rect->rect().width : 0;
}

// A linear move of the anchored x to `to`, lasting |to - from| x secondsPerUnit.
engine::TweenHandle MoveAnchoredX(engine::TweenManager& tweens, engine::GameObject& go, float from, float to,
                                  float secondsPerUnit) {
    // The tween can outlive the rect, so both lambdas hold a handle and test it: reads then give 0
    // and writes do nothing.
    engine::Handle<RectTransform> rect(go.GetComponent<RectTransform>());
    auto get = [rect] { return rect ? rect->anchoredPosition().x : 0.f; };
    auto set = [rect](float x) {
        if (rect) rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
    };
    // At 0.005 seconds per unit, a move from 200 to 1200 lasts 1000 x 0.005 = 5 s, so speed stays
    // the same whatever the distance.
    return engine::TweenTo<float>(tweens, get, set, to, std::abs(to - from) * secondsPerUnit)
        .SetEase(engine::Ease::Linear)
        .SetTarget(engine::TargetOf(go));
}

void SetAnchoredX(engine::GameObject& go, float x) {
    if (auto* rect = go.GetComponent<RectTransform>()) rect->SetAnchoredPosition({x, rect->anchoredPosition().y});
}

float AnchoredX(engine::GameObject& go) {
    auto* rect = go.GetComponent<RectTransform>();
    return rect != nullptr ? rect->anchoredPosition().x : 0;
}

void KillTweensOf(engine::TweenManager* tweens, const engine::Object* object) {
    if (tweens != nullptr && object != nullptr) tweens->KillTarget(engine::TargetOf(*object).key);
}

// Mirrors the object and keeps its size; a second call restores it. The running figure reads its
// direction from this sign.
void FlipX(engine::Transform& t) {
    engine::Vec3 s = t.localScale();
    t.SetLocalScale({-s.x, s.y, s.z});
}

}  // namespace

void LoopCarUI::StartLoop() {
    // Must come before loop_ is replaced, since stopping finds the manager through the old handle.
    // It also keeps a second call from stacking a second loop.
    StopLoop();
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (tweens == nullptr) return;
    const float W = ParentWidth(*this), w = OwnWidth(*this), x0 = AnchoredX(gameObject());
    constexpr float kOffstage = -15000;
    engine::GameObject& car = gameObject();
    engine::Handle<engine::GameObject> self(&car);
    // With W = 1000, w = 200 and x0 = 100, the car drives 1100 units out in 5.5 s, jumps to
    // -15000, then covers 15100 units back to x0 in 75.5 s. The long run from far outside is what
    // makes its visits rare; there is no separate delay.
    loop_ = tweens->CreateSequence()
        .Append(MoveAnchoredX(*tweens, car, x0, W + w, duration_min))
        .AppendCallback([self, kOffstage] {
            if (self) SetAnchoredX(*self, kOffstage);
        })
        .Append(MoveAnchoredX(*tweens, car, kOffstage, x0, duration_min))
        .SetEase(engine::Ease::Linear)
        .SetTarget(engine::TargetOf(car))
        .SetLoops(-1);
    for (const char* name : {"Front Wheel", "Back Wheel"}) {
        engine::Transform* wheel = transform().Find(name);
        if (wheel == nullptr) continue;
        engine::Vec3 e = wheel->localEulerAngles();
        // The end angle is the start less a full turn, so the restart is seamless. At the default
        // duration_min a turn takes 0.005 x 100 = 0.5 s.
        engine::LocalRotate(*wheel, {e.x, e.y, e.z - 360}, duration_min * 100).SetEase(engine::Ease::Linear).SetLoops(-1);
    }
    if (engine::Transform* body = transform().Find("body")) {
        TransformExtension::DOShakeRotateZ(*body, strength, static_cast<float>(strength_count), duration).SetLoops(-1);
    }
}

void LoopCarUI::StopLoop() {
    // The manager is gone once its world is being taken down: nothing is left to stop then.
    engine::TweenManager* tweens = loop_.manager();
    // The wheels and body are animated outside the sequence, so killing the car's own target is
    // not enough: their objects are targeted one by one below.
    KillTweensOf(tweens, &gameObject());
    for (const char* name : {"Front Wheel", "Back Wheel", "body"})
        if (engine::Transform* part = transform().Find(name)) KillTweensOf(tweens, &part->gameObject());
}

void LoopRunningUI::StartLoop() {
    StopLoop();
    engine::TweenManager* tweens = engine::TweenRunner::For(world());
    if (tweens == nullptr) return;
    const float W = ParentWidth(*this), w = OwnWidth(*this);
    // Looks only: the visual stream, so a screen never changes a game.
    engine::Random& random = world().visualRandom();
    // Even draws mirror the figure, so it can set out either way. This has to precede the reading
    // of the scale's sign below.
    if (random.Range(0, 100) % 2 == 0) FlipX(transform());
    const float x0 = random.Range(0.f, W);
    SetAnchoredX(gameObject(), x0);
    const bool right = transform().localScale().x > 0;
    // Both ends lie one own width beyond the parent's span. With W = 1000 and w = 200, a figure
    // facing right heads for 1200 and then -200; one facing left takes them in the other order.
    const float there = right ? W + w : -w;
    const float opposite = right ? -w : W + w;
    // Both pauses are drawn once per StartLoop, so all laps of one loop repeat the same two waits.
    const float p1 = random.Range(duration_delay_start, duration_delay_end);
    const float p2 = random.Range(duration_delay_start, duration_delay_end);
    engine::GameObject& figure = gameObject();
    engine::Handle<engine::GameObject> self(&figure);
    auto flip = [self] {
        if (self) FlipX(self->transform());
    };
    // Starting at x0 = 300 facing right, with W = 1000 and w = 200, the legs are 900, 1400 and 500
    // units. The figure turns after each pause, while still at the far end, and the two flips
    // cancel out, so a new lap begins with the facing its first leg needs.
    loop_ = tweens->CreateSequence()
        .Append(MoveAnchoredX(*tweens, figure, x0, there, duration_min))
        .AppendInterval(p1)
        .AppendCallback(flip)
        .Append(MoveAnchoredX(*tweens, figure, there, opposite, duration_min))
        .AppendInterval(p2)
        .AppendCallback(flip)
        .Append(MoveAnchoredX(*tweens, figure, opposite, x0, duration_min))
        .SetEase(engine::Ease::Linear)
        .SetTarget(engine::TargetOf(figure))
        .SetLoops(-1);
}

void LoopRunningUI::StopLoop() { KillTweensOf(loop_.manager(), &gameObject()); }

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(LoopCarUI, Field("duration_min", &LoopCarUI::duration_min),
                         Field("strength", &LoopCarUI::strength),
                         Field("strength_count", &LoopCarUI::strength_count),
                         Field("duration", &LoopCarUI::duration));
KESTOVA_DEFINE_COMPONENT(LoopRunningUI, Field("duration_min", &LoopRunningUI::duration_min),
                         Field("duration_delay_start", &LoopRunningUI::duration_delay_start),
                         Field("duration_delay_end", &LoopRunningUI::duration_delay_end));

}  // namespace kestova
