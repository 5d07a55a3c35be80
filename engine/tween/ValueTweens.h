// Generic getter/setter tweens (float, int, vectors, colours), typewriter text and count-up numbers.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "engine/tween/TweenManager.h"

namespace engine {

// How a value of T moves between two ends; integers round so counters show whole numbers.
template <class T>
T InterpolateValue(const T& from, const T& to, float t) {
    return from + (to - from) * t;
}
template <>
inline int InterpolateValue<int>(const int& from, const int& to, float t) {
    return static_cast<int>(std::lround(from + (static_cast<double>(to) - from) * t));
}

template <class T>
class GetSetAction : public TweenAction {
public:
    GetSetAction(std::function<T()> getter, std::function<void(T)> setter, T end, bool relative)
        : getter_(std::move(getter)), setter_(std::move(setter)), end_(end), relative_(relative) {}

    void Start() override {
        if (getter_) start_ = getter_();
        if (relative_) end_ = start_ + end_;
    }
    void Apply(float eased) override {
        if (setter_) setter_(InterpolateValue(start_, end_, eased));
    }

private:
    std::function<T()> getter_;
    std::function<void(T)> setter_;
    T start_{};
    T end_;
    bool relative_;
};

// Tweens from the getter's value at the tween's start (after its delay) to `end`.
template <class T>
TweenHandle TweenTo(TweenManager& tweens, std::function<T()> getter, std::function<void(T)> setter, T end,
                    float duration) {
    return tweens.Emplace<GetSetAction<T>>(duration, std::move(getter), std::move(setter), end, false);
}

// Tweens by `change` from the value at the tween's start.
template <class T>
TweenHandle TweenBy(TweenManager& tweens, std::function<T()> getter, std::function<void(T)> setter, T change,
                    float duration) {
    return tweens.Emplace<GetSetAction<T>>(duration, std::move(getter), std::move(setter), change, true);
}

// A progress value from 0 to 1 handed to `step` (curves, line ends, custom swings).
TweenHandle TweenProgress(TweenManager& tweens, std::function<void(float)> step, float duration);

// Typewriter: reveals `text` one character (UTF-8 code point) at a time. Rich-text tags are not
// counted and are always kept whole, so colours and closing tags never show half-typed.
TweenHandle TypeText(TweenManager& tweens, std::function<void(const std::string&)> setter, std::string text,
                     float duration);

// `text` with only its first `visible` characters, tags kept.
std::string RevealText(const std::string& text, int visible);
int VisibleCharacterCount(const std::string& text);

}  // namespace engine
