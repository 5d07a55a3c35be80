// Ambient movers of screens: a car that crosses its parent now and then, and a figure that runs back and
// forth across it.
#pragma once

#include "engine/core/ComponentRegistry.h"
#include "engine/tween/TweenHandle.h"
#include "framework/DelayBehaviour.h"

namespace kestova {

class LoopCarUI : public DelayBehaviour {
public:
    float duration_min = 0.005f;  // seconds per unit moved
    float strength = 1;
    int strength_count = 2;
    float duration = 0.15f;

    void StartLoop();
    void StopLoop();

protected:
    void Start() override { StartLoop(); }
    void OnDestroy() override { StopLoop(); }

private:
    engine::TweenHandle loop_;  // reaches the tweens this car runs on while they exist
};

class LoopRunningUI : public DelayBehaviour {
public:
    float duration_min = 0.005f;  // seconds per unit moved
    float duration_delay_start = 5;
    float duration_delay_end = 10;

    void StartLoop();
    void StopLoop();

protected:
    void Start() override { StartLoop(); }
    void OnDestroy() override { StopLoop(); }

private:
    engine::TweenHandle loop_;
};

KESTOVA_DECLARE_COMPONENT(LoopCarUI);
KESTOVA_DECLARE_COMPONENT(LoopRunningUI);

}  // namespace kestova
