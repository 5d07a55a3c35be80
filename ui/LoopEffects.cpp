/*
 * Runs small endless or one-off animations on the object each component sits on. Most build a
 * tween sequence when they wake or start, put the object in its first pose, and leave the rest to
 * the world's tween manager. Rotate instead turns the object each frame, and Marquee switches its
 * children from a routine. The tweened ones check Tweens first and end their setup there when the
 * world has no manager.
 */
#include "ui/LoopEffects.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"

namespace kestova {
namespace {

// Returns null after logging a warning when the world has no tween runner, so callers must test
// the result before building a sequence.
engine::TweenManager* Tweens(engine::Component& c) {
    engine::TweenManager* tweens = engine::TweenRunner::For(c.world());
    if (tweens == nullptr) engine::LogWarning(c.gameObject().name() + ": no tweens in this world, the loop stays still");
    return tweens;
}

}  // namespace

void Breathe::Awake() {
    engine::Transform& t = transform();
    // Set before the manager is looked up, so the object has its rest size even when nothing will
    // animate it.
    t.SetLocalScale({scale, scale, scale});
    engine::TweenManager* tweens = Tweens(*this);
    if (tweens == nullptr) return;
    // Each Append starts a step and the Join after it runs alongside. At scale 1 the steps go to
    // 0.95 by 1.05, 1.05 by 0.95 and back to 1 by 1, so a cycle lasts three durations and restarts
    // without a jump.
    tweens->CreateSequence()
        .Append(engine::ScaleX(t, scale * 0.95f, duration))
        .Join(engine::ScaleY(t, scale * 1.05f, duration))
        .Append(engine::ScaleX(t, scale * 1.05f, duration))
        .Join(engine::ScaleY(t, scale * 0.95f, duration))
        .Append(engine::ScaleX(t, scale, duration))
        .Join(engine::ScaleY(t, scale, duration))
        .SetTarget(engine::TargetOf(gameObject()))
        .SetLoops(-1);
}

void Breathe2::Awake() {
    engine::Transform& t = transform();
    t.SetLocalScale({scale, scale, scale});
    engine::TweenManager* tweens = Tweens(*this);
    if (tweens == nullptr) return;
    tweens->CreateSequence()
        .Append(engine::Scale(t, scale * 1.03f, duration))
        .Append(engine::Scale(t, scale, duration))
        .SetTarget(engine::TargetOf(gameObject()))
        .SetLoops(-1);
}

void FloatEffect::Start() {
    engine::Transform& t = transform();
    // Read once in Start, so both ends of the float are fixed from then on; with y0 at 50 and the
    // default 10 it moves between 60 and 50.
    const float y0 = t.localPosition().y;
    engine::TweenManager* tweens = Tweens(*this);
    if (tweens == nullptr) return;
    tweens->CreateSequence()
        .Append(engine::LocalMoveY(t, y0 + localPosition_y, duration))
        .Append(engine::LocalMoveY(t, y0, duration))
        .SetTarget(engine::TargetOf(gameObject()))
        .SetLoops(-1);
}

void LoopMoveEffect::Awake() {
    engine::Transform& t = transform();
    t.SetLocalPosition({startPosition.x, startPosition.y, 0});
    std::vector<engine::SpriteRenderer*> sprites;
    for (engine::SpriteRenderer* s : gameObject().GetComponentsInChildren<engine::SpriteRenderer>()) {
        if (!s->isActiveAndEnabled()) continue;
        // Replaces the sprite's tint with white at alpha 0, so it is invisible until the fade
        // begins. Sprites inactive at this moment are skipped and take no part in the loop.
        s->color = {1, 1, 1, 0};
        sprites.push_back(s);
    }
    engine::TweenManager* tweens = Tweens(*this);
    if (tweens == nullptr) return;
    auto sequence = tweens->CreateSequence();
    sequence.Append(engine::LocalMove(t, {endPosition.x, endPosition.y, 0}, 1));
    for (engine::SpriteRenderer* s : sprites) {
        // The tween callbacks outlive this method, so they hold a handle: once the sprite is
        // destroyed, reads give 0 and writes do nothing.
        engine::Handle<engine::SpriteRenderer> h(s);
        auto alpha = [h] { return h ? h->color.a : 0.f; };
        auto setAlpha = [h](float a) {
            if (h) h->color.a = a;
        };
        sequence.Join(engine::TweenTo<float>(*tweens, alpha, setAlpha, 1.f, 0.5f).SetTarget(engine::TargetOf(*s)));
        // Placed at half a second and lasting as long, the fade-out ends with the one-second move,
        // so the jump back to startPosition happens at alpha 0.
        sequence.Insert(0.5f, engine::TweenTo<float>(*tweens, alpha, setAlpha, 0.f, 0.5f).SetTarget(engine::TargetOf(*s)));
    }
    sequence.SetTarget(engine::TargetOf(gameObject())).SetLoops(-1);
}

void Rotate::Update() {
    engine::Vec3 e = transform().localEulerAngles();
    // Scaled by frame time, so the speed doesn't depend on the frame rate: 200 degrees a second
    // over a 0.02 s frame turns 4 degrees.
    e.z += speed * world().time().deltaTime;
    transform().SetLocalEulerAngles(e);
}

void DelayActiveUI::Awake() {
    transform().SetLocalScale({0, 0, 0});
    // The object stays active at zero size during the delay and reaches full size 1.2 seconds
    // after waking.
    if (Tweens(*this) != nullptr) engine::Scale(transform(), 1.f, 0.2f).SetDelay(1);
}

void Marquee::Start() {
    childs.clear();
    for (engine::Transform* child : transform().children()) childs.emplace_back(&child->gameObject());
    // Nothing to show in turn without children.
    if (childs.empty()) return;
    ShowNext();
    StartRoutine(Repeat());
}

void Marquee::ShowNext() {
    const int count = static_cast<int>(childs.size());
    if (count == 0) return;
    // Adding count before the second remainder keeps the index in range even for a negative
    // show_dex from a template: -5 with 3 children gives -4 % 3 = -1, then 2.
    show_dex = ((show_dex + 1) % count + count) % count;
    // A destroyed child is passed over but keeps its turn, during which no child is active.
    for (int k = 0; k < count; ++k)
        if (engine::GameObject* child = childs[static_cast<size_t>(k)].get()) child->SetActive(k == show_dex);
}

engine::Routine Marquee::Repeat() {
    co_await engine::NextFrame{};
    while (true) {
        ShowNext();
        co_await engine::WaitForSeconds{duration};
    }
}

}  // namespace kestova

namespace kestova {

KESTOVA_DEFINE_COMPONENT(Breathe, Field("scale", &Breathe::scale), Field("duration", &Breathe::duration));
KESTOVA_DEFINE_COMPONENT(Breathe2, Field("scale", &Breathe2::scale), Field("duration", &Breathe2::duration));
KESTOVA_DEFINE_COMPONENT(FloatEffect, Field("localPosition_y", &FloatEffect::localPosition_y),
                         Field("duration", &FloatEffect::duration));
KESTOVA_DEFINE_COMPONENT(LoopMoveEffect, Field("startPosition", &LoopMoveEffect::startPosition),
                         Field("endPosition", &LoopMoveEffect::endPosition));
KESTOVA_DEFINE_COMPONENT(Rotate, Field("speed", &Rotate::speed));
KESTOVA_DEFINE_COMPONENT(DelayActiveUI);
KESTOVA_DEFINE_COMPONENT(Marquee, Field("duration", &Marquee::duration),
                         Field("show_dex", &Marquee::show_dex));

}  // namespace kestova
