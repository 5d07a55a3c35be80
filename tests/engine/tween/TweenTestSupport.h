// Shared pieces of the tween tests: a manager stepped by fixed frames and a value to animate.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/tween/TweenManager.h"
#include "engine/tween/ValueTweens.h"

namespace engine::test {

constexpr float kFrame = 1.f / 60.f;

class TweenFixture : public ::testing::Test {
protected:
    // Frames of game time; timeScale scales only the scaled delta, as the world does.
    void Frames(int n, float timeScale = 1.f) {
        for (int i = 0; i < n; ++i) tweens.Update(kFrame * timeScale, kFrame);
    }
    TweenHandle FloatTo(float& value, float end, float duration) {
        return TweenTo<float>(
            tweens, [&value] { return value; }, [&value](float v) { value = v; }, end, duration);
    }
    std::function<void()> Record(std::string event) {
        return [this, event] { events.push_back(event); };
    }

    TweenManager tweens;
    std::vector<std::string> events;
};

}  // namespace engine::test
