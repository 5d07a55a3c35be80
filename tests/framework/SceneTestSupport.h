// A headless world with tweens and a helper that builds screens and records their state events.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/tween/TweenRunner.h"
#include "framework/BaseScene.h"
#include "framework/SingletonRegistry.h"
#include "tests/support/HeadlessWorld.h"

namespace kestova {

class TestScene : public BaseScene {
public:
    int customOpens = 0;
    std::function<void()> pendingCustom;
    void CustomizeOpenEffect(std::function<void()> action, float) override {
        ++customOpens;
        pendingCustom = std::move(action);
    }
};

class SceneFixture : public ::testing::Test {
protected:
    static constexpr float kDt = 1.0f / 60.0f;

    SceneFixture() : runner_(hw_.world()) {}
    void SetUp() override { SingletonRegistry::ResetAll(); }
    void TearDown() override { SingletonRegistry::ResetAll(); }

    engine::World& world() { return hw_.world(); }
    double now() const { return hw_.time().time; }

    // A screen object: SceneCanvas on the root, one child "Root" that effects move.
    engine::GameObject& MakeScreen(const std::string& name) {
        engine::GameObject& go = hw_.Create(name);
        auto& canvas = go.AddComponent<SceneCanvas>();
        hw_.Create("Root", go);
        auto& scene = go.AddComponent<TestScene>();
        scene.UICanvas = engine::Handle<SceneCanvas>(canvas);
        scene.AddListener(
            [this, name](const std::string& state, BaseScene*) { log_.push_back(name + ":" + state); });
        return go;
    }
    static TestScene& SceneOf(engine::GameObject& go) { return *go.GetComponent<TestScene>(); }

    // Runs frames until the log holds `entry`; returns the seconds it took, or -1.
    double RunUntilLogged(const std::string& entry, double maxSeconds = 5) {
        const double start = now();
        while (now() - start <= maxSeconds) {
            if (Logged(entry)) return now() - start;
            hw_.Step(kDt);
        }
        return Logged(entry) ? now() - start : -1;
    }
    bool Logged(const std::string& entry) const {
        return std::find(log_.begin(), log_.end(), entry) != log_.end();
    }
    void RunSeconds(double s) { hw_.RunSeconds(s, kDt); }

    // The seconds an effect of length t takes on the fixed step: never early, at most two frames late.
    static void ExpectTook(double took, double t, const std::string& what) {
        EXPECT_GE(took, t - 1e-4) << what << " ended early";
        EXPECT_LE(took, t + 2 * kDt + 1e-4) << what << " ended late";
    }

    testing::HeadlessWorld hw_;
    engine::TweenRunner runner_;
    std::vector<std::string> log_;
};

}  // namespace kestova
