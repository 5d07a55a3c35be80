/*
 * Shows a short text that rises and fades, then destroys its object. A call takes a half-second
 * guard, creates the object from a template under the overlay, fills in the label and starts two
 * tweens, one for position and one for opacity. The guard, the installed overlay provider and the
 * fallback canvas live in one shared state.
 */
#include "framework/MemoryStringExtensions.h"

#include "engine/core/GameObject.h"
#include "engine/core/World.h"
#include "engine/tween/TransformTweens.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "framework/PrefabSource.h"
#include "framework/SingletonClass.h"

namespace kestova {

namespace {

constexpr int kToastLayer = 32767;

struct ToastState {
    bool isShowing = false;
    std::function<engine::Transform*(int)> overlay;
    engine::Handle<engine::GameObject> fallbackOverlay;
};
ToastState& State() {
    return SingletonClass<ToastState>::Get();
}

engine::Transform* Overlay(engine::World& world) {
    auto& s = State();
    // An installed provider is asked on every call and its result is not kept. The fallback canvas
    // is kept by handle and made again once that handle is empty.
    if (s.overlay) return s.overlay(kToastLayer);
    if (!s.fallbackOverlay) {
        auto& go = world.CreateObject("UIEffect");
        go.AddComponent<engine::ui::Canvas>().sortingOrder = kToastLayer;
        s.fallbackOverlay = engine::Handle<engine::GameObject>(go);
    }
    return &s.fallbackOverlay->transform();
}

}  // namespace

bool MemoryStringExtensions::isShowing() {
    return State().isShowing;
}

void MemoryStringExtensions::SetOverlayProvider(std::function<engine::Transform*(int)> provider) {
    State().overlay = std::move(provider);
}

void MemoryStringExtensions::showAsToast(const std::string& text, engine::Vec3 position,
                                         const std::string& templateName, float duration) {
    auto& s = State();
    if (s.isShowing) return;
    engine::World* world = engine::World::Current();
    // Without a world or its tween manager nothing is shown and the guard is not taken, since
    // nothing could release it later.
    engine::TweenManager* tweens = world ? engine::TweenRunner::For(*world) : nullptr;
    if (!tweens) return;
    // Taken before the object is created, so a template that yields no object still blocks further
    // toasts for half a second.
    s.isShowing = true;
    // Game time, independent of the toast's own length.
    tweens->DelayedCall(0.5f, [] {
        // The check keeps a late call from creating the shared state anew after it has gone.
        if (SingletonClass<ToastState>::Exists()) SingletonClass<ToastState>::Get().isShowing = false;
    });

    engine::GameObject* toast = PrefabSource::Create(templateName, Overlay(*world));
    if (!toast) return;
    if (auto* label = toast->GetComponentInChildren<engine::ui::Text>(true)) label->SetText(text);
    auto* group = toast->GetComponent<engine::ui::CanvasGroup>();
    if (!group) group = &toast->AddComponent<engine::ui::CanvasGroup>();
    group->alpha = 1;
    toast->transform().SetPosition(position);
    // The position is set in world space first; then the local z is cleared so the toast lies in
    // the plane of its parent.
    engine::Vec3 local = toast->transform().localPosition();
    local.z = 0;
    toast->transform().SetLocalPosition(local);

    // The tween callbacks hold handles instead of pointers, because the toast can be destroyed
    // before they run.
    engine::Handle<engine::GameObject> handle(toast);
    engine::LocalMoveBy(toast->transform(), engine::Vec3{0, 100, 0}, duration).OnComplete([handle] {
        if (auto* go = handle.get()) go->world().Destroy(*go);
    });
    engine::Handle<engine::ui::CanvasGroup> g(group);
    // Opacity stays at 1 for the first half and falls to 0 in the second. With a duration of 2 the
    // fade runs from second 1 to second 2, ending together with the rise of 100 units.
    engine::TweenTo<float>(
        *tweens, [g] { return g ? g->alpha : 0.0f; },
        [g](float a) {
            if (g) g->alpha = a;
        },
        0.0f, duration / 2)
        .SetDelay(duration / 2)
        .SetTarget(engine::TargetOf(*group));
}

}  // namespace kestova
