// Celebrates a won level and pays its reward: a tap flies each badge to its counter, then the room opens.
#pragma once

#include <functional>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "framework/BaseScene.h"

namespace engine {
class SkeletonAnimation;
class Transform;
}  // namespace engine

namespace kestova {

class LevelCompletedScene : public BaseScene {
public:
    static constexpr const char* kPrefab = "Scenes/LevelCompletedScene.prefab";
    static constexpr float kAfterCollection = 1.0f;
    static constexpr const char* kFigure = "Canvas/SkeletonGraphic (woman)";
    static constexpr float kApplaudSeconds = 2.083f;
    static constexpr float kHandDownSeconds = 1.033f;
    static constexpr float kFloatHeight = 10;

    // Pushed on the back stack with its own opening; without the template the reward is granted at once
    // and the room opens.
    static LevelCompletedScene* Open(int coins, int money, int tokens);

    void OnStart(int booster_coins, int booster_moneys, int booster_build_activitys,
                 std::function<void()> callback);
    void CustomizeOpenEffect(std::function<void()> action, float duration) override;
    // The first tap on the background.
    void Collect();
    bool Collecting() const { return collecting_; }
    // Twice "applaud" with a clap, then "handDown", then "idle" for good; nothing without the figure.
    engine::Routine RepeatingPlayClap(engine::Handle<engine::SkeletonAnimation> figure);
    // Up and back down, endlessly, each half at its own drawn pace after its own drawn delay.
    void Fixed(engine::Transform& balloon);
    bool Applauding() const { return static_cast<bool>(clap_); }

protected:
    void OnDestroy() override;

private:
    void Fly(const char* booster, int count, float delay, float seconds);
    void Finish();

    int counts_[3] = {0, 0, 0};
    bool tokensShown_ = false;
    bool collecting_ = false;
    bool finished_ = false;
    std::function<void()> callback_;
    engine::RoutineHandle clap_;
};

KESTOVA_DECLARE_COMPONENT(LevelCompletedScene);

}  // namespace kestova
