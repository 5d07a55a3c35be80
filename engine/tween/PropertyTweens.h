// One-line adapters that tween a property of a component or object through its getter and setter.
#pragma once

#include <functional>
#include <type_traits>
#include <utility>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/tween/TweenRunner.h"
#include "engine/tween/ValueTweens.h"

namespace engine {

// Tweens owner's property from its value at start to `end`. get/set are anything invocable as
// get(owner) and set(owner, value), member function pointers included, e.g.
//   TweenProperty(image, &Image::fillAmount, &Image::SetFillAmount, 1.f, 0.5f);
// The tween targets the owner and stops, silently, once the owner is destroyed.
template <class T, class Owner, class Get, class Set>
TweenHandle TweenProperty(Owner& owner, Get get, Set set, std::type_identity_t<T> end, float duration) {
    TweenManager* tweens = TweenRunner::For(owner.world());
    if (!tweens) return {};
    Handle<Owner> handle(owner);
    auto getter = [handle, get]() -> T {
        Owner* o = handle.get();
        return o ? static_cast<T>(std::invoke(get, *o)) : T{};
    };
    auto setter = [handle, set](T value) {
        if (Owner* o = handle.get()) std::invoke(set, *o, value);
    };
    return TweenTo<T>(*tweens, getter, setter, end, duration).SetTarget(TargetOf(owner));
}

// Fades only the alpha of a colour property; the colour itself is read fresh each step so that a
// colour change made during the fade is kept.
template <class Owner, class Get, class Set>
TweenHandle TweenAlpha(Owner& owner, Get get, Set set, float alpha, float duration) {
    TweenManager* tweens = TweenRunner::For(owner.world());
    if (!tweens) return {};
    Handle<Owner> handle(owner);
    auto getter = [handle, get]() -> float {
        Owner* o = handle.get();
        return o ? Color(std::invoke(get, *o)).a : 0.f;
    };
    auto setter = [handle, get, set](float a) {
        if (Owner* o = handle.get()) {
            Color c = std::invoke(get, *o);
            c.a = a;
            std::invoke(set, *o, c);
        }
    };
    return TweenTo<float>(*tweens, getter, setter, alpha, duration).SetTarget(TargetOf(owner));
}

// Reveals `text` over `duration` (see TypeText) into owner's text setter.
template <class Owner, class Set>
TweenHandle TweenTypewriter(Owner& owner, Set set, std::string text, float duration) {
    TweenManager* tweens = TweenRunner::For(owner.world());
    if (!tweens) return {};
    Handle<Owner> handle(owner);
    auto setter = [handle, set](const std::string& shown) {
        if (Owner* o = handle.get()) std::invoke(set, *o, shown);
    };
    return TypeText(*tweens, setter, std::move(text), duration).SetTarget(TargetOf(owner));
}

}  // namespace engine
